// The eight tones by colour index (red 1, green 2, blue 4); any other index is black.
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
