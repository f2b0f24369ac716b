// One texel per sample, row 0 the top row: a cell's centre for blocks, its
// six sixels' centres for sextants (teletext_sextant.glsl). In each, the
// colour the sample shows, read at its centre, with alpha @TELETEXT_CELL_HELD@ (@TELETEXT_CELL_EMPTY@ in a new target: nothing
// held yet); and the sample's state: the luma at the centre as read this
// frame, the tone the sample shows, the luma of the whole cell's mean when the
// colour was taken, and the frames in a row it showed that colour against
// another tone. A sixel is held as a block cell is, by its cell's mean and
// mask, and by the same sixel of the cells around (teletext_sextant.glsl
// says how it is read).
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
// which barely moves this cell's mean, moves its neighbours'), and their
// reads spread by uSteadyNoise at least on average (only noise is held
// against: a clean picture moving slowly over a smooth area is let through).
// A still input reads the same colour every frame and so looks exactly as
// without it.

uniform sampler2D uCells;
uniform sampler2D uState;
uniform float uSteady;
uniform float uSteadyMean;
uniform float uSteadyDrift;
uniform float uSteadyMotion;
uniform float uSteadyNoise;
uniform float uSteadyFrames;
out vec4 state;
#include "teletext_cell_size.glsl"
#include "teletext_tone.glsl"
#include "teletext_palette.glsl"
#include "teletext_sextant.glsl"
// The colour of the sixel centred at cc (pixels from the top-left): the mean
// of four reads around its centre, a quarter of the sixel's width and of a
// tenth of the cell's height either way, which halves the camera noise a
// single pixel carries; in alpha, how far their lumas spread.
vec4 ttSixelColour( vec2 cc, vec2 cs, vec2 edge )
{
	vec3 sum = vec3( 0.0 );
	float lo = 1e9, hi = -1e9;
	for ( int j = 0; j < 2; ++j )
		for ( int i = 0; i < 2; ++i )
		{
			vec2 q = cc + ( vec2( i, j ) - 0.5 ) * vec2( 0.25, 0.2 ) * cs;
			vec3 p = srcRGB( clamp( vec2( q.x / uRes.x, ( uRes.y - q.y ) / uRes.y ), edge, 1.0 - edge ) );
			float l = fxLuma( p );
			lo = min( lo, l );
			hi = max( hi, l );
			sum += p;
		}
	return vec4( sum * 0.25, hi - lo );
}
// Sample s's colour, and in alpha its reads' spread (a block cell reads one pixel: 0).
vec4 ttCentre( vec2 s, vec2 cs, vec2 edge )
{
	vec2 cell = floor( s / uSixels );
	vec2 cc = ( cell + ttSampleOffset( s - cell * uSixels ) ) * cs;
	if ( uSixels.y > 1.5 ) return ttSixelColour( cc, cs, edge );
	return vec4( srcRGB( clamp( vec2( cc.x / uRes.x, ( uRes.y - cc.y ) / uRes.y ), edge, 1.0 - edge ) ), 0.0 );
}
// The samples around s, 25 of every third cell: whether they are still
// (changed since last frame by at most uSteadyMotion on average) and noisy
// (their reads spread by uSteadyNoise at least on average).
bool ttStillAndNoisy( ivec2 s, vec2 cs, vec2 edge )
{
	ivec2 last = textureSize( uState, 0 ) - 1;
	vec2 sum = vec2( 0.0 );
	for ( int j = -2; j <= 2; ++j )
		for ( int i = -2; i <= 2; ++i )
		{
			ivec2 n = clamp( s + 3 * ivec2( uSixels ) * ivec2( i, j ), ivec2( 0 ), last );
			vec4 c = ttCentre( vec2( n ), cs, edge );
			sum += vec2( abs( fxLuma( c.rgb ) - texelFetch( uState, n, 0 ).r ), c.a );
		}
	sum /= 25.0;
	return sum.x <= uSteadyMotion && sum.y >= uSteadyNoise;
}
void main()
{
	vec2 cs = ttCellSize();
	vec2 s = floor( gl_FragCoord.xy );
	vec2 cell = floor( s / uSixels );
	vec2 cc = ( cell + 0.5 ) * cs;
	vec2 cuv = vec2( cc.x / uRes.x, ( uRes.y - cc.y ) / uRes.y );
	vec2 edge = 0.5 / ( vec2( textureSize( uIn, 0 ) ) * uMax );
	vec3 c = ttCentre( s, cs, edge ).rgb;
	vec3 sum = vec3( 0.0 );
	for ( int j = 0; j < 4; ++j )
		for ( int i = 0; i < 4; ++i )
		{
			vec2 q = cc + ( vec2( i, j ) - 1.5 ) * 0.25 * cs;
			sum += srcRGB( clamp( vec2( q.x / uRes.x, ( uRes.y - q.y ) / uRes.y ), edge, 1.0 - edge ) );
		}
	float mean = fxLuma( sum / 16.0 );
	vec4 held = texelFetch( uCells, ivec2( s ), 0 );
	vec4 last = texelFetch( uState, ivec2( s ), 0 );
	float heldMean = last.b, against = last.a;
	vec3 d = abs( c - held.rgb );
	bool quiet = held.a == @TELETEXT_CELL_HELD@ && max( d.r, max( d.g, d.b ) ) < uSteady && abs( mean - heldMean ) < uSteadyMean;
	bool drifting = ( mean - heldMean ) * sign( fxLuma( c ) - fxLuma( held.rgb ) ) > uSteadyDrift;
	float m = ttPerson( cell, cuv );
	int heldTone = ttTone( held.rgb, m ), tone = ttTone( c, m );
	int shown = int( last.g + 0.5 );
	bool keep = quiet && heldTone == tone;
	bool keepAgainst = !keep && quiet && heldTone == shown && ( against < 0.5 || ( against < uSteadyFrames - 0.5 && !drifting && ttStillAndNoisy( ivec2( s ), cs, edge ) ) );
	bool take = !keep && !keepAgainst;
	if ( keepAgainst ) tone = heldTone;
	fragColor = vec4( take ? c : held.rgb, @TELETEXT_CELL_HELD@ );
	state = vec4( fxLuma( c ), float( tone ), take ? mean : heldMean, keepAgainst ? against + 1.0 : 0.0 );
}
