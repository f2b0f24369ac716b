// The person mask at a cell centred at cuv: its own texel when the mask holds
// the cells' centres alone (row 0 the top row), else read there. And the
// palette entry of colour c under mask value m. Broadcast colour bits: red 1,
// green 2, blue 4. The person mask lifts the person's luma into its own range
// and raises the bright cut on the person, so person and room land in
// different palette levels.
uniform float uMaskOnGrid;
float ttPerson( vec2 cell, vec2 cuv )
{
	return uMaskOnGrid > 0.5 ? texelFetch( uMask, ivec2( cell ), 0 ).r : person( cuv );
}
int ttTone( vec3 c, float m )
{
	float l = fxLuma( c );
	if ( uPerson > 0.5 ) l = mix( l, 0.15 + 0.85 * autoLevel( l, uPLum ), m * pPersonBias );
	int palette = int( pColours + 0.5 );
	float bias = uPerson > 0.5 ? ( m - 0.5 ) * 2.0 * pPersonBias * 0.22 : 0.0;
	float lo = pDarkCut * 0.8;
	float hi = clamp( pBrightCut + bias, lo + 0.05, 1.0 );
	int idx;
	if ( palette == 1 )
	{
		vec3 n = c / max( max( c.r, max( c.g, c.b ) ), 0.05 ) * smoothstep( 0.08, 0.3, l );
		idx = ( n.r >= 0.5 ? 1 : 0 ) + ( n.g >= 0.5 ? 2 : 0 ) + ( n.b >= 0.5 ? 4 : 0 );
		if ( l > 0.85 ) idx = 7;
	}
	else
	{
		ivec3 levels = ivec3( 0, 3, 6 );
		if ( palette == 2 ) levels = ivec3( 4, 6, 7 );
		else if ( palette == 3 ) levels = ivec3( 1, 3, 7 );
		else if ( palette == 4 ) levels = ivec3( 0, 2, 7 );
		else if ( palette == 5 ) levels = ivec3( 5, 6, 6 );
		idx = l < lo ? levels.x : ( l < hi ? levels.y : levels.z );
	}
	return idx;
}
