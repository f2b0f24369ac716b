// Without the cell pass (targets the driver refused) each pixel reads its
// cell's centre itself.

uniform sampler2D uCells;
uniform float uCellsReady;
uniform float uFlashPhase;
#include "teletext_cell_size.glsl"
#include "teletext_tone.glsl"
vec3 tt( int i )
{
	if ( i == 1 ) return vec3( @TELETEXT_TONE_1@ );
	if ( i == 2 ) return vec3( @TELETEXT_TONE_2@ );
	if ( i == 3 ) return vec3( @TELETEXT_TONE_3@ );
	if ( i == 4 ) return vec3( @TELETEXT_TONE_4@ );
	if ( i == 5 ) return vec3( @TELETEXT_TONE_5@ );
	if ( i == 6 ) return vec3( @TELETEXT_TONE_6@ );
	if ( i == 7 ) return vec3( @TELETEXT_TONE_7@ );
	return vec3( @TELETEXT_TONE_0@ );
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
	vec3 c = uCellsReady > 0.5 ? texelFetch( uCells, ivec2( cell ), 0 ).rgb
	                           : srcRGB( clamp( cuv, edge, 1.0 - edge ) );
	int idx = ttTone( c, ttPerson( cell, cuv ) );
	vec3 col = tt( idx );
	if ( pFlash > 0.0 && fxHash12( floor( cell / vec2( 4.0, 3.0 ) ) + 3.7 ) < pFlash * 0.25 && uFlashPhase > 0.5 )
		col = tt( 0 );
	if ( pSeparated > 0.5 )
	{
		vec2 g = fract( tp / cs );
		if ( g.x > 0.78 || g.y > 0.8 ) col = tt( 0 );
	}
	col *= scanV( px, pScanlines );
	return vec4( col * a, a );
}
