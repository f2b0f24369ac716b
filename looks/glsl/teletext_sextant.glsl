// "Sextants": each cell is 2 x 3 sixels, sixel k at column k % 2 and row
// k / 2 from the top-left, its rows 3, 4 and 3 tenths of the cell's height.
// uSixels is the samples a cell has across and down: 1 x 1 for blocks,
// 2 x 3 for sextants.
uniform vec2 uSixels;
// The centre of sample k of a cell, as a share of the cell from its top-left corner.
vec2 ttSampleOffset( vec2 k )
{
	if ( uSixels.y < 1.5 ) return vec2( 0.5 );
	float top = k.y < 0.5 ? 0.0 : ( k.y < 1.5 ? @TELETEXT_SIXEL_ROW_END_0@ : @TELETEXT_SIXEL_ROW_END_1@ );
	float bottom = k.y < 0.5 ? @TELETEXT_SIXEL_ROW_END_0@ : ( k.y < 1.5 ? @TELETEXT_SIXEL_ROW_END_1@ : 1.0 );
	return vec2( 0.25 + 0.5 * k.x, 0.5 * ( top + bottom ) );
}
// The colour of the sixel centred at cc (pixels from the top-left): the mean
// of four reads around its centre, a quarter of the sixel's width and of a
// tenth of the cell's height either way, which halves the camera noise a
// single pixel carries.
vec3 ttSixelColour( vec2 cc, vec2 cs, vec2 edge )
{
	vec3 sum = vec3( 0.0 );
	for ( int j = 0; j < 2; ++j )
		for ( int i = 0; i < 2; ++i )
		{
			vec2 q = cc + ( vec2( i, j ) - 0.5 ) * vec2( 0.25, 0.2 ) * cs;
			sum += srcRGB( clamp( vec2( q.x / uRes.x, ( uRes.y - q.y ) / uRes.y ), edge, 1.0 - edge ) );
		}
	return sum * 0.25;
}
// The sixel under g, a share of the cell from its top-left corner; and
// whether g lies in that sixel's gap when the sixels are separated.
int ttSixelAt( vec2 g, out bool gap )
{
	int column = g.x < 0.5 ? 0 : 1;
	int row = g.y < @TELETEXT_SIXEL_ROW_END_0@ ? 0 : ( g.y < @TELETEXT_SIXEL_ROW_END_1@ ? 1 : 2 );
	float bottom = row == 0 ? @TELETEXT_SIXEL_ROW_END_0@ : ( row == 1 ? @TELETEXT_SIXEL_ROW_END_1@ : 1.0 );
	gap = g.x - 0.5 * float( column ) < @TELETEXT_SIXEL_GAP_X@ || g.y > bottom - @TELETEXT_SIXEL_GAP_Y@;
	return column + 2 * row;
}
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
