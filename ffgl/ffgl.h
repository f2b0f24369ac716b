// The FFGL 2.x binary interface: result codes, function codes and host records.
#pragma once
#include <cstdint>

using FFUInt32 = uint32_t;
using FFResult = uint32_t;

// One argument or result, read as a number or as a pointer; nothing in the union records which, so
// both sides must agree on it. Writing UIntValue sets only four of the eight bytes.
union FFMixed {
    FFUInt32 UIntValue;
    void* PointerValue;
};

constexpr FFResult FF_SUCCESS = 0;
// All bits set, so a function that returns a number through the same 32-bit type can still signal
// failure, as long as that number is never 4294967295.
constexpr FFResult FF_FAIL = 0xFFFFFFFFu;
constexpr FFUInt32 FF_TRUE = 1;
constexpr FFUInt32 FF_FALSE = 0;

enum FFPluginType : FFUInt32 { FF_EFFECT = 0, FF_SOURCE = 1, FF_MIXER = 2 };

// These numbers are the binary contract between host and module. The gaps are part of it: closing
// one or renumbering an entry would make a host's call reach a different function.
enum FFFunctionCode : FFUInt32 {
    FF_GET_INFO = 0,
    FF_INITIALISE = 1,
    FF_DEINITIALISE = 2,
    FF_GET_NUM_PARAMETERS = 4,
    FF_GET_PARAMETER_NAME = 5,
    FF_GET_PARAMETER_DEFAULT = 6,
    FF_GET_PARAMETER_DISPLAY = 7,
    FF_SET_PARAMETER = 8,
    FF_GET_PARAMETER = 9,
    FF_GET_PLUGIN_CAPS = 10,
    FF_GET_EXTENDED_INFO = 13,
    FF_GET_PARAMETER_TYPE = 15,
    FF_GET_INPUT_STATUS = 16,
    FF_PROCESS_OPENGL = 17,
    FF_INSTANTIATE_GL = 18,
    FF_DEINSTANTIATE_GL = 19,
    FF_SET_TIME = 20,
    FF_CONNECT = 21,
    FF_DISCONNECT = 22,
    FF_RESIZE = 23,
    FF_GET_NUM_PARAMETER_ELEMENTS = 31,
    FF_GET_PARAMETER_USAGE = 32,
    FF_GET_PLUGIN_SHORT_NAME = 33,
    FF_INITIALISE_V2 = 34,
    FF_GET_PARAMETER_ELEMENT_NAME = 35,
    FF_GET_PARAMETER_ELEMENT_DEFAULT = 36,
    FF_SET_PARAMETER_ELEMENT_VALUE = 37,
    FF_SET_BEAT_INFO = 38,
    FF_SET_HOST_INFO = 39,
    FF_SET_SAMPLE_RATE = 40,
    FF_GET_RANGE = 41,
    FF_GET_THUMBNAIL = 42,
    FF_GET_PARAM_VISIBILITY = 45,
    FF_GET_PARAM_EVENTS = 46,
    FF_ENABLE_PLUGIN_CAP = 49,
    FF_GET_PARAMETER_GROUP = 50,
};

enum FFCapability : FFUInt32 {
    FF_CAP_SET_TIME = 5,
    FF_CAP_MINIMUM_INPUT_FRAMES = 10,
    FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
    FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

enum FFParamType : FFUInt32 {
    FF_TYPE_BOOLEAN = 0,
    FF_TYPE_EVENT = 1,
    FF_TYPE_RED = 2,
    FF_TYPE_GREEN = 3,
    FF_TYPE_BLUE = 4,
    FF_TYPE_XPOS = 5,
    FF_TYPE_YPOS = 6,
    FF_TYPE_STANDARD = 10,
    FF_TYPE_OPTION = 11,
    FF_TYPE_BUFFER = 12,
    FF_TYPE_INTEGER = 13,
    FF_TYPE_FILE = 14,
    FF_TYPE_TEXT = 100,
    FF_TYPE_HUE = 200,
    FF_TYPE_SATURATION = 201,
    FF_TYPE_BRIGHTNESS = 202,
    FF_TYPE_ALPHA = 203,
};

// Both text fields have a fixed size and need no terminating zero: a 16-character name fills
// PluginName completely, so readers must stop at the field's end.
struct PluginInfoStruct {
    FFUInt32 APIMajorVersion;
    FFUInt32 APIMinorVersion;
    char PluginUniqueID[4];
    char PluginName[16];
    FFUInt32 PluginType;
};

// The text is held by pointer, so it must outlive the record. Four bytes of padding after the data
// size align the last pointer: 4 + 4 + 8 + 8 + 4 + 4 + 8 = 40.
struct PluginExtendedInfoStruct {
    FFUInt32 PluginMajorVersion;
    FFUInt32 PluginMinorVersion;
    const char* Description;
    const char* About;
    FFUInt32 FreeFrameExtendedDataSize;
    void* FreeFrameExtendedDataBlock;
};

struct FFGLViewportStruct {
    FFUInt32 x, y, width, height;
};

// The picture may fill only part of the allocated texture, so the largest texture coordinate is
// Width / HardwareWidth: 1280 of 2048 gives 0.625.
struct FFGLTextureStruct {
    FFUInt32 Width, Height;
    FFUInt32 HardwareWidth, HardwareHeight;
    FFUInt32 Handle;
};

// inputTextures is an array of pointers to records, not an array of records. Padding after the
// count and after HostFBO brings the size to 24.
struct ProcessOpenGLStruct {
    FFUInt32 numInputTextures;
    FFGLTextureStruct** inputTextures;
    FFUInt32 HostFBO;
};

struct SetParameterStruct {
    FFUInt32 ParameterNumber;
    FFMixed NewParameterValue;
};

struct GetParameterElementNameStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
};

struct GetParameterElementValueStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
};

struct SetParameterElementValueStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
    FFMixed NewParameterValue;
};

struct SetBeatinfoStruct {
    float bpm;
    float barPhase;
};

struct SetHostinfoStruct {
    const char* name;
    const char* version;
};

struct RangeStruct {
    float min, max;
};

struct GetRangeStruct {
    FFUInt32 parameterNumber;
    RangeStruct range;
};

// The caller supplies the buffer, and maxToWrite bounds what may be written into it. The inner
// struct is aligned to its pointer, so it starts at byte 8.
struct GetGroupStruct {
    FFUInt32 parameterNumber;
    struct {
        char* buffer;
        FFUInt32 maxToWrite;
    } groupName;
};

struct GetThumbnailStruct {
    FFUInt32 width, height;
    void* rgbaPixelBuffer;
};

struct ParamEventsStruct {
    FFUInt32 numEvents;
    void* events;
};

// The records cross a binary boundary, so a changed size must stop the build instead of shifting
// fields at run time. The figures assume 8-byte pointers; a 32-bit build fails here.
static_assert(sizeof(FFMixed) == 8, "FFMixed is 8 bytes on 64-bit");
static_assert(sizeof(PluginInfoStruct) == 32, "info record");
static_assert(sizeof(PluginExtendedInfoStruct) == 40, "extended info record");
static_assert(sizeof(FFGLTextureStruct) == 20, "texture record");
static_assert(sizeof(ProcessOpenGLStruct) == 24, "process record");
static_assert(sizeof(SetParameterStruct) == 16, "set parameter record");
static_assert(sizeof(GetGroupStruct) == 24, "group record");
