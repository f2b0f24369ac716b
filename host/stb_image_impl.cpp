// stb's image reader and writer, compiled once, on their own so that the
// sanitizer build can leave their left shifts of negative DCT values alone
// (well defined on every compiler we use; see host/CMakeLists.txt).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_SIMD
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
