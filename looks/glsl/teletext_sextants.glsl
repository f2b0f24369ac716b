// One texel per cell, row 0 the top row: the cell's background and
// foreground tones and its foreground sixels' bits (ttSextant), from the
// tones its six samples show in the cell pass's state.

uniform sampler2D uState;
#include "teletext_palette.glsl"
#include "teletext_sextant.glsl"
// A cell's two tones from the tones of its six sixels: the tone most sixels
// have, and of the others the one most have (ties: the sixel first in order);
// a sixel of a third tone takes whichever of the two is nearer in colour
// (ties: the first). The darker of the two is the background, the brighter
// the foreground; a cell of one tone is that tone on black, every sixel
// foreground. Gives (background, foreground, the foreground sixels' bits).
ivec3 ttSextant( int tones[6] )
{
	int counts[8] = int[8]( 0, 0, 0, 0, 0, 0, 0, 0 );
	for ( int k = 0; k < 6; ++k ) counts[tones[k]] += 1;
	int first = tones[0];
	for ( int k = 1; k < 6; ++k )
		if ( counts[tones[k]] > counts[first] ) first = tones[k];
	int second = first;
	for ( int k = 0; k < 6; ++k )
		if ( tones[k] != first && ( second == first || counts[tones[k]] > counts[second] ) ) second = tones[k];
	if ( second == first ) return ivec3( 0, first, 63 );
	vec3 a = tt( first ), b = tt( second );
	int onFirst = 0;
	for ( int k = 0; k < 6; ++k )
	{
		vec3 t = tt( tones[k] );
		bool nearer = tones[k] == first || ( tones[k] != second && dot( t - a, t - a ) <= dot( t - b, t - b ) );
		if ( nearer ) onFirst |= 1 << k;
	}
	float la = fxLuma( a ), lb = fxLuma( b );
	bool firstBright = la > lb || ( la == lb && first > second );
	return firstBright ? ivec3( second, first, onFirst ) : ivec3( first, second, 63 ^ onFirst );
}
void main()
{
	ivec2 cell = ivec2( gl_FragCoord.xy );
	int tones[6];
	for ( int k = 0; k < 6; ++k )
		tones[k] = int( texelFetch( uState, cell * ivec2( 2, 3 ) + ivec2( k % 2, k / 2 ), 0 ).g + 0.5 );
	fragColor = vec4( vec3( ttSextant( tones ) ), 1.0 );
}
