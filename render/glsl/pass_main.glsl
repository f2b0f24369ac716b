
void main()
{
	vec4 o = effect( vUV );
	vec4 s = srcPM( vUV );
	fragColor = mix( s, clamp( o, 0.0, 1.0 ), clamp( uMix, 0.0, 1.0 ) );
}
