// One texel per cell, row 0 the top row: the cell's background and
// foreground tones and its foreground sixels' bits (ttSextant), from the
// tones its six samples show in the cell pass's state.

uniform sampler2D uState;
#include "teletext_palette.glsl"
#include "teletext_sextant.glsl"
void main()
{
	ivec2 cell = ivec2( gl_FragCoord.xy );
	int tones[6];
	for ( int k = 0; k < 6; ++k )
		tones[k] = int( texelFetch( uState, cell * ivec2( 2, 3 ) + ivec2( k % 2, k / 2 ), 0 ).g + 0.5 );
	fragColor = vec4( vec3( ttSextant( tones ) ), 1.0 );
}
