// Without the cell pass (targets the driver refused, or cells too small for
// it) each pixel reads its cell's centre itself, and sextants draw as blocks:
// their sixels would be smaller than a pixel.

uniform sampler2D uCells;
uniform sampler2D uSextants;
uniform float uCellsReady;
uniform float uFlashPhase;
#include "teletext_cell_size.glsl"
#include "teletext_tone.glsl"
#include "teletext_palette.glsl"
#include "teletext_sextant.glsl"
// The tone at g, a share of a sextant cell from its top-left corner: the
// cell's foreground on its foreground sixels, else its background; black in
// a sixel's gap when separated, as on a teletext page's black background.
int ttSextantTone( vec2 cell, vec2 g )
{
	ivec3 cellTones = ivec3( texelFetch( uSextants, ivec2( cell ), 0 ).rgb + 0.5 );
	bool gap;
	int k = ttSixelAt( g, gap );
	if ( gap && pSeparated > 0.5 ) return 0;
	return ( ( cellTones.z >> k ) & 1 ) != 0 ? cellTones.y : cellTones.x;
}
vec4 effect( vec2 uv )
{
	vec2 px = uv * uRes;
	float a = srcA( uv );
	vec2 cs = ttCellSize();
	vec2 tp = vec2( px.x, uRes.y - px.y );
	vec2 cell = floor( tp / cs );
	vec2 cc = ( cell + 0.5 ) * cs;
	vec2 cuv = vec2( cc.x / uRes.x, ( uRes.y - cc.y ) / uRes.y );
	vec2 edge = 0.5 / ( vec2( textureSize( uIn, 0 ) ) * uMax );
	vec2 g = fract( tp / cs );
	bool sixels = uSixels.y > 1.5 && uCellsReady > 0.5;
	vec3 col;
	if ( sixels )
		col = tt( ttSextantTone( cell, g ) );
	else
	{
		vec3 c = uCellsReady > 0.5 ? texelFetch( uCells, ivec2( cell ), 0 ).rgb
		                           : srcRGB( clamp( cuv, edge, 1.0 - edge ) );
		col = tt( ttTone( c, ttPerson( cell, cuv ) ) );
	}
	if ( pFlash > 0.0 && fxHash12( floor( cell / vec2( 4.0, 3.0 ) ) + 3.7 ) < pFlash * 0.25 && uFlashPhase > 0.5 )
		col = tt( 0 );
	if ( pSeparated > 0.5 && !sixels && ( g.x > 0.78 || g.y > 0.8 ) ) col = tt( 0 );
	col *= scanV( px, pScanlines );
	return vec4( col * a, a );
}
