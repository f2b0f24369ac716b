// Cells of cols across the frame's shorter side, taller than wide
// (looks/teletext_shared.cmake), counted from the top-left corner.
vec2 ttCellSize()
{
	float cols = mix( @TELETEXT_COLUMNS_MIN@, @TELETEXT_COLUMNS_MAX@, pColumns );
	float cw = min( uRes.x, uRes.y ) / cols;
	return vec2( cw, @TELETEXT_CELL_ASPECT@ * cw );
}
