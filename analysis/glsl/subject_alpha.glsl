
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uIn;
uniform vec2 uMax;
float maskAt( vec2 uv ) { return texture( uIn, uv * uMax ).a; }
#include "subject_mask_main.glsl"
