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
