#include "looks/teletext_body.h"

namespace fx {

// clang-format off
// Cells of cols = 40..240 across the frame's shorter side, 8 % taller than
// wide, counted from the top-left corner.
#define TELETEXT_CELL_SIZE                                          \
    "vec2 ttCellSize()\n"                                            \
    "{\n"                                                            \
    "\tfloat cols = mix( 40.0, 240.0, pColumns );\n"                  \
    "\tfloat cw = min( uRes.x, uRes.y ) / cols;\n"                    \
    "\treturn vec2( cw, 1.08 * cw );\n"                               \
    "}\n"

// The person mask at a cell centred at cuv: its own texel when the mask holds
// the cells' centres alone (row 0 the top row), else read there. And the
// palette entry of colour c under mask value m. Broadcast colour bits: red 1,
// green 2, blue 4. The person mask lifts the person's luma into its own range
// and raises the bright cut on the person, so person and room land in
// different palette levels.
#define TELETEXT_TONE                                                                           \
    "uniform float uMaskOnGrid;\n"                                                               \
    "float ttPerson( vec2 cell, vec2 cuv )\n"                                                   \
    "{\n"                                                                                       \
    "\treturn uMaskOnGrid > 0.5 ? texelFetch( uMask, ivec2( cell ), 0 ).r : person( cuv );\n"   \
    "}\n"                                                                                       \
    "int ttTone( vec3 c, float m )\n"                                                           \
    "{\n"                                                                                       \
    "\tfloat l = fxLuma( c );\n"                                                                \
    "\tif ( uPerson > 0.5 ) l = mix( l, 0.15 + 0.85 * autoLevel( l, uPLum ), m * pPersonBias );\n" \
    "\tint palette = int( pColours + 0.5 );\n"                                                  \
    "\tfloat bias = uPerson > 0.5 ? ( m - 0.5 ) * 2.0 * pPersonBias * 0.22 : 0.0;\n"            \
    "\tfloat lo = pDarkCut * 0.8;\n"                                                            \
    "\tfloat hi = clamp( pBrightCut + bias, lo + 0.05, 1.0 );\n"                                \
    "\tint idx;\n"                                                                              \
    "\tif ( palette == 1 )\n"                                                                   \
    "\t{\n"                                                                                     \
    "\t\tvec3 n = c / max( max( c.r, max( c.g, c.b ) ), 0.05 ) * smoothstep( 0.08, 0.3, l );\n" \
    "\t\tidx = ( n.r >= 0.5 ? 1 : 0 ) + ( n.g >= 0.5 ? 2 : 0 ) + ( n.b >= 0.5 ? 4 : 0 );\n"     \
    "\t\tif ( l > 0.85 ) idx = 7;\n"                                                            \
    "\t}\n"                                                                                     \
    "\telse\n"                                                                                  \
    "\t{\n"                                                                                     \
    "\t\tivec3 levels = ivec3( 0, 3, 6 );\n"                                                    \
    "\t\tif ( palette == 2 ) levels = ivec3( 4, 6, 7 );\n"                                      \
    "\t\telse if ( palette == 3 ) levels = ivec3( 1, 3, 7 );\n"                                 \
    "\t\telse if ( palette == 4 ) levels = ivec3( 0, 2, 7 );\n"                                 \
    "\t\telse if ( palette == 5 ) levels = ivec3( 5, 6, 6 );\n"                                 \
    "\t\tidx = l < lo ? levels.x : ( l < hi ? levels.y : levels.z );\n"                         \
    "\t}\n"                                                                                     \
    "\treturn idx;\n"                                                                           \
    "}\n"

// One texel per cell, row 0 the top row: the colour the cell shows, read at
// its centre, and in alpha 1 + 2k + the luma of the whole cell's mean, k
// the frames in a row that showed the held colour against another tone;
// beside it the
// luma at the centre as read this frame and the tone the cell shows.
// Partial cells at the right edge centre outside the frame: their colour is
// read half a texel inside, since the frame's edge is the seam to a padded
// texture's spare texels. With
// "Steady" a cell keeps the colour it holds while the new one stays within
// uSteady of it in every channel and the cell's mean luma within uSteadyMean
// of its value when the colour was taken: noise at the centre pixel is held,
// while motion, which moves the mean, lets it through. Against another tone
// the hold lasts one frame, and only if the held colour still has the tone
// the cell showed (the person mask and its levels move the tones too); a
// longer, up to uSteadyFrames in all, only while the picture around the cell
// is still (so a still after noisy frames shows its own tones within that
// many frames): the mean
// has not moved by uSteadyDrift the way the centre did (a pan over a
// gradient moves both alike), and the centres of 25 cells around have
// changed since last frame by less than uSteadyMotion on average (camera
// noise averages out over them, while a pan over fine texture near a cut,
// which barely moves this cell's mean, moves its neighbours').
// A still input reads the same colour every frame and so looks exactly as
// without it.
const char kTeletextCellBody[] =
    "\n"
    "uniform sampler2D uCells;\n"
    "uniform sampler2D uSeen;\n"
    "uniform float uSteady;\n"
    "uniform float uSteadyMean;\n"
    "uniform float uSteadyDrift;\n"
    "uniform float uSteadyMotion;\n"
    "uniform float uSteadyFrames;\n"
    "out vec2 seen;\n"
    TELETEXT_CELL_SIZE
    TELETEXT_TONE
    "vec3 ttCentre( vec2 cell, vec2 cs, vec2 edge )\n"
    "{\n"
    "\tvec2 cc = ( cell + 0.5 ) * cs;\n"
    "\treturn srcRGB( clamp( vec2( cc.x / uRes.x, ( uRes.y - cc.y ) / uRes.y ), edge, 1.0 - edge ) );\n"
    "}\n"
    "float ttMotion( ivec2 cell, vec2 cs, vec2 edge )\n"
    "{\n"
    "\tivec2 last = textureSize( uSeen, 0 ) - 1;\n"
    "\tfloat sum = 0.0;\n"
    "\tfor ( int j = -2; j <= 2; ++j )\n"
    "\t\tfor ( int i = -2; i <= 2; ++i )\n"
    "\t\t{\n"
    "\t\t\tivec2 n = clamp( cell + 3 * ivec2( i, j ), ivec2( 0 ), last );\n"
    "\t\t\tsum += abs( fxLuma( ttCentre( vec2( n ), cs, edge ) ) - texelFetch( uSeen, n, 0 ).r );\n"
    "\t\t}\n"
    "\treturn sum / 25.0;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "\tvec2 cs = ttCellSize();\n"
    "\tvec2 cell = floor( gl_FragCoord.xy );\n"
    "\tvec2 cc = ( cell + 0.5 ) * cs;\n"
    "\tvec2 cuv = vec2( cc.x / uRes.x, ( uRes.y - cc.y ) / uRes.y );\n"
    "\tvec2 edge = 0.5 / ( vec2( textureSize( uIn, 0 ) ) * uMax );\n"
    "\tvec3 c = ttCentre( cell, cs, edge );\n"
    "\tvec3 sum = vec3( 0.0 );\n"
    "\tfor ( int j = 0; j < 4; ++j )\n"
    "\t\tfor ( int i = 0; i < 4; ++i )\n"
    "\t\t{\n"
    "\t\t\tvec2 q = cc + ( vec2( i, j ) - 1.5 ) * 0.25 * cs;\n"
    "\t\t\tsum += srcRGB( clamp( vec2( q.x / uRes.x, ( uRes.y - q.y ) / uRes.y ), edge, 1.0 - edge ) );\n"
    "\t\t}\n"
    "\tfloat mean = fxLuma( sum / 16.0 );\n"
    "\tvec4 held = texelFetch( uCells, ivec2( cell ), 0 );\n"
    "\tfloat against = floor( ( held.a - 1.0 ) * 0.5 );\n"
    "\tfloat heldMean = held.a - 1.0 - 2.0 * against;\n"
    "\tvec3 d = abs( c - held.rgb );\n"
    "\tbool quiet = held.a >= 0.5 && max( d.r, max( d.g, d.b ) ) < uSteady && abs( mean - heldMean ) < uSteadyMean;\n"
    "\tbool drifting = ( mean - heldMean ) * sign( fxLuma( c ) - fxLuma( held.rgb ) ) > uSteadyDrift;\n"
    "\tfloat m = ttPerson( cell, cuv );\n"
    "\tint heldTone = ttTone( held.rgb, m ), tone = ttTone( c, m );\n"
    "\tint shown = int( texelFetch( uSeen, ivec2( cell ), 0 ).g + 0.5 );\n"
    "\tif ( quiet && heldTone == tone )\n"
    "\t\tfragColor = vec4( held.rgb, 1.0 + heldMean );\n"
    "\telse if ( quiet && heldTone == shown && ( against < 0.5 || ( against < uSteadyFrames - 0.5 && !drifting && ttMotion( ivec2( cell ), cs, edge ) <= uSteadyMotion ) ) )\n"
    "\t{\n"
    "\t\tfragColor = vec4( held.rgb, 3.0 + 2.0 * against + heldMean );\n"
    "\t\ttone = heldTone;\n"
    "\t}\n"
    "\telse\n"
    "\t\tfragColor = vec4( c, 1.0 + mean );\n"
    "\tseen = vec2( fxLuma( c ), float( tone ) );\n"
    "}\n";

// Without the cell pass (targets the driver refused) each pixel reads its
// cell's centre itself.
const char kTeletextBody[] =
    "\n"
    "uniform sampler2D uCells;\n"
    "uniform float uCellsReady;\n"
    "uniform float uFlashPhase;\n"
    TELETEXT_CELL_SIZE
    TELETEXT_TONE
    "vec3 tt( int i )\n"
    "{\n"
    "\tif ( i == 1 ) return vec3( 0.86, 0.04, 0.04 );\n"
    "\tif ( i == 2 ) return vec3( 0.05, 0.84, 0.10 );\n"
    "\tif ( i == 3 ) return vec3( 0.847, 0.788, 0.094 );\n"
    "\tif ( i == 4 ) return vec3( 0.008, 0.0, 0.859 );\n"
    "\tif ( i == 5 ) return vec3( 0.86, 0.06, 0.84 );\n"
    "\tif ( i == 6 ) return vec3( 0.145, 0.855, 0.855 );\n"
    "\tif ( i == 7 ) return vec3( 0.92, 0.92, 0.92 );\n"
    "\treturn vec3( 0.012, 0.008, 0.024 );\n"
    "}\n"
    "vec4 effect( vec2 uv )\n"
    "{\n"
    "\tvec2 px = uv * uRes;\n"
    "\tfloat a = srcA( uv );\n"
    "\tvec2 cs = ttCellSize();\n"
    "\tvec2 tp = vec2( px.x, uRes.y - px.y );\n"
    "\tvec2 cell = floor( tp / cs );\n"
    "\tvec2 cc = ( cell + 0.5 ) * cs;\n"
    "\tvec2 cuv = vec2( cc.x / uRes.x, ( uRes.y - cc.y ) / uRes.y );\n"
    "\tvec2 edge = 0.5 / ( vec2( textureSize( uIn, 0 ) ) * uMax );\n"
    "\tvec3 c = uCellsReady > 0.5 ? texelFetch( uCells, ivec2( cell ), 0 ).rgb\n"
    "\t                           : srcRGB( clamp( cuv, edge, 1.0 - edge ) );\n"
    "\tint idx = ttTone( c, ttPerson( cell, cuv ) );\n"
    "\tvec3 col = tt( idx );\n"
    "\tif ( pFlash > 0.0 && fxHash12( floor( cell / vec2( 4.0, 3.0 ) ) + 3.7 ) < pFlash * 0.25 && uFlashPhase > 0.5 )\n"
    "\t\tcol = tt( 0 );\n"
    "\tif ( pSeparated > 0.5 )\n"
    "\t{\n"
    "\t\tvec2 g = fract( tp / cs );\n"
    "\t\tif ( g.x > 0.78 || g.y > 0.8 ) col = tt( 0 );\n"
    "\t}\n"
    "\tcol *= scanV( px, pScanlines );\n"
    "\treturn vec4( col * a, a );\n"
    "}\n";
// clang-format on

}  // namespace fx
