
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uIn;
uniform sampler2D uMask;
uniform vec2 uMax;
uniform vec2 uRes;
uniform float uTime;
uniform float uMix;
uniform float uP[ 32 ];
uniform vec4 uBox; // person box x0 y0 x1 y1 (uv, y up)
uniform vec3 uHead; // head centre x, y, radius (radius in units of the height)
uniform vec4 uFace; // face box (uv)
uniform float uHasFace;
uniform float uHasPerson;
uniform float uPerson; // 1 = the mask separates a person, 0 = whole frame
uniform float uBeat; // bar phase 0..1
uniform float uFrame;
uniform vec3 uPLum; // person luma 10% / 50% / 90%
uniform vec3 uFLum; // frame luma 10% / 50% / 90%
float autoLevel( float l, vec3 r ) { return clamp( ( l - r.x ) / max( r.z - r.x, 0.08 ), 0.0, 1.0 ); }
vec4 srcPM( vec2 uv ) { return texture( uIn, clamp( uv, vec2( 0.0 ), vec2( 1.0 ) ) * uMax ); }
vec3 srcRGB( vec2 uv ) { vec4 c = srcPM( uv ); return c.a > 0.0001 ? c.rgb / c.a : vec3( 0.0 ); }
float srcA( vec2 uv ) { return srcPM( uv ).a; }
float person( vec2 uv ) { return texture( uMask, clamp( uv, vec2( 0.0 ), vec2( 1.0 ) ) ).r; }
float scanV( vec2 px, float amount )
{
	float per = max( 2.0, uRes.y / 640.0 );
	float s = 0.5 + 0.5 * cos( 6.2831853 * floor( px.x ) / per );
	return 1.0 - amount * 0.22 * s;
}
