
float fxHash12( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * 0.1031 ); p3 += dot( p3, p3.yzx + 33.33 ); return fract( ( p3.x + p3.y ) * p3.z ); }
vec2 fxHash22( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * vec3( 0.1031, 0.1030, 0.0973 ) ); p3 += dot( p3, p3.yzx + 33.33 ); return fract( ( p3.xx + p3.yz ) * p3.zy ); }
float fxHash11( float p ) { p = fract( p * 0.1031 ); p *= p + 33.33; p *= p + p; return fract( p ); }
float fxNoise( vec2 p )
{
	vec2 i = floor( p ), f = fract( p );
	vec2 u = f * f * ( 3.0 - 2.0 * f );
	return mix( mix( fxHash12( i ), fxHash12( i + vec2( 1, 0 ) ), u.x ), mix( fxHash12( i + vec2( 0, 1 ) ), fxHash12( i + vec2( 1, 1 ) ), u.x ), u.y );
}
float fxLuma( vec3 c ) { return dot( c, vec3( 0.2126, 0.7152, 0.0722 ) ); }
vec3 fxUnpremul( vec4 c ) { return c.a > 0.0001 ? c.rgb / c.a : vec3( 0.0 ); }
float fxStripe( float coord, float period, float duty ) { return step( fract( coord / period ), duty ); }
