#include "host/hosted_instance.h"

#include "ffgl/offline_render.h"
#include "host/gl_state_check.h"
#include "host/pixel_ops.h"
#include "render/pixel_alignment.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

bool HostedInstance::instantiate(int width, int height, std::string& error) {
    deinstantiate();
    outWidth = width;
    outHeight = height;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(width, 1), std::max(height, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "host framebuffer incomplete";
        deinstantiate();
        return false;
    }
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);

    const FFGLViewportStruct viewport = {0, 0, FFUInt32(width), FFUInt32(height)};
    void* made = module.call(FF_INSTANTIATE_GL, &viewport).PointerValue;
    if (!made || made == reinterpret_cast<void*>(uintptr_t(FF_FAIL))) {
        error = "plugin refused to instantiate";
        deinstantiate();
        return false;
    }
    instance = made;
    return true;
}

void HostedInstance::deinstantiate() {
    if (instance) module.call(FF_DEINSTANTIATE_GL, 0u, instance);
    instance = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteTextures(1, &colour);
    inputTex.release();
    fbo = colour = 0;
    input = {};
}

bool HostedInstance::enableOfflineRender() {
    const OfflineRenderRecord record = {kOfflineRenderKey};
    return module.call(kOfflineRenderCode, &record, instance).UIntValue == FF_SUCCESS;
}

uint32_t HostedInstance::refinedMask() {
    RefinedMaskRecord record = {kOfflineRenderKey, 0};
    return module.call(kRefinedMaskCode, &record, instance).UIntValue == FF_SUCCESS ? record.texture : 0;
}

bool HostedInstance::setParameter(FFUInt32 index, float value) {
    SetParameterStruct record = {};
    record.ParameterNumber = index;
    record.NewParameterValue = ffMixedFloat(value);
    return module.call(FF_SET_PARAMETER, &record, instance).UIntValue == FF_SUCCESS;
}

float HostedInstance::parameter(FFUInt32 index) const {
    return ffFloat(module.call(FF_GET_PARAMETER, index, instance));
}

std::string HostedInstance::displayAt(FFUInt32 index, float value) {
    const float kept = parameter(index);
    if (!setParameter(index, value)) return std::string();
    const auto* text = static_cast<const char*>(module.call(FF_GET_PARAMETER_DISPLAY, index, instance).PointerValue);
    std::string shown = text ? text : "";
    setParameter(index, kept);
    return shown;
}

void HostedInstance::setTime(double seconds) {
    const double milliseconds = seconds * 1000.0;
    module.call(FF_SET_TIME, &milliseconds, instance);
}

void HostedInstance::setBeat(float bpm, float barPhase) {
    const SetBeatinfoStruct beat = {bpm, barPhase};
    module.call(FF_SET_BEAT_INFO, &beat, instance);
}

bool HostedInstance::resize(int width, int height) {
    const FFGLViewportStruct viewport = {0, 0, FFUInt32(width), FFUInt32(height)};
    return module.call(FF_RESIZE, &viewport, instance).UIntValue == FF_SUCCESS;
}

bool HostedInstance::setInput(int width, int height, const uint8_t* rgba, int hardwareWidth, int hardwareHeight) {
    if (width < 1 || height < 1) return false;
    hardwareWidth = std::max(hardwareWidth, width);
    hardwareHeight = std::max(hardwareHeight, height);
    std::vector<uint8_t> pixels(rgba, rgba + size_t(width) * height * 4);
    premultiply(pixels);
    flipRows(pixels, size_t(width) * 4);

    // A clip sends frames of one size: the texture and its padding are made once.
    const bool sameSize = inputTex.id && input.Width == FFUInt32(width) && input.Height == FFUInt32(height) &&
                          input.HardwareWidth == FFUInt32(hardwareWidth) &&
                          input.HardwareHeight == FFUInt32(hardwareHeight);
    bool made = true;
    if (!sameSize) {
        std::vector<uint8_t> padding(size_t(hardwareWidth) * hardwareHeight * 4);
        for (size_t i = 0; i < padding.size(); i += 4) {
            padding[i] = 255;
            padding[i + 2] = 255;
            padding[i + 3] = 255;
        }
        made = inputTex.allocate(hardwareWidth, hardwareHeight, GL_RGBA8, Filter::Linear, Wrap::Clamp, padding.data());
    }
    glBindTexture(GL_TEXTURE_2D, inputTex.id);
    {
        const PixelAlignment unpack(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    input = {FFUInt32(width), FFUInt32(height), FFUInt32(hardwareWidth), FFUInt32(hardwareHeight), inputTex.id};
    return glGetError() == GL_NO_ERROR && made;
}

bool HostedInstance::processFrame() {
    FFGLTextureStruct* inputs[1] = {&input};
    ProcessOpenGLStruct record = {};
    record.numInputTextures = 1;
    record.inputTextures = inputs;
    record.HostFBO = fbo;
    return processRecord(&record);
}

bool HostedInstance::processRecord(ProcessOpenGLStruct* record) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, outWidth, outHeight);
    const bool ok = module.call(FF_PROCESS_OPENGL, record, instance).UIntValue == FF_SUCCESS;
    differences = defaultGlStateDifferences(fbo);
    return ok;
}

std::vector<uint8_t> HostedInstance::readOutput() const {
    std::vector<uint8_t> pixels(size_t(std::max(outWidth, 0)) * std::max(outHeight, 0) * 4);
    if (pixels.empty()) return pixels;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    {
        const PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, outWidth, outHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    flipRows(pixels, size_t(outWidth) * 4);
    return pixels;
}

}  // namespace fx
