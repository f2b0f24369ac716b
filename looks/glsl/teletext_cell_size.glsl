// Cells of cols = 40..240 across the frame's shorter side, 8 % taller than
// wide, counted from the top-left corner.
vec2 ttCellSize()
{
	float cols = mix( 40.0, 240.0, pColumns );
	float cw = min( uRes.x, uRes.y ) / cols;
	return vec2( cw, 1.08 * cw );
}
