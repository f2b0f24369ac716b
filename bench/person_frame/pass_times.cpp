/*
 * Times GPU passes by putting its own function in GLEW's glUseProgram pointer, so a program switch
 * inside a frame also switches the running query. The queries pile up in file-level state, because
 * a plain GL callback carries no object; ending the frame folds them into the object's totals.
 * Each beginFrame needs its endFrame.
 */
#include "bench/person_frame/pass_times.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace fx::bench {
namespace {

PFNGLUSEPROGRAMPROC gRealUseProgram = nullptr;
bool gTiming = false;
// The frame's queries in order, each with the label of the program it timed.
std::vector<std::pair<std::string, GLuint>> gQueries;
std::map<GLuint, std::string> gLabels;

const std::string& labelOf(GLuint program) {
    auto it = gLabels.find(program);
    if (it != gLabels.end()) return it->second;
    char name[128] = {};
    GLsizei length = 0;
    if (program) glGetObjectLabel(GL_PROGRAM, program, sizeof name, &length, name);
    return gLabels[program] = length > 0 ? std::string(name, size_t(length)) : "(no program)";
}

void switchQuery(const std::string& label) {
    // GL allows one active GL_TIME_ELAPSED query at a time, so the old one ends first; an empty
    // list means none is running.
    if (!gQueries.empty()) glEndQuery(GL_TIME_ELAPSED);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_TIME_ELAPSED, query);
    gQueries.emplace_back(label, query);
}

void GLAPIENTRY timedUseProgram(GLuint program) {
    if (gTiming) switchQuery(labelOf(program));
    gRealUseProgram(program);
}

}  // namespace

PassTimes::PassTimes() {
    // A second object alive at once would save timedUseProgram here, which would then call itself
    // without end.
    gRealUseProgram = __glewUseProgram;
    __glewUseProgram = timedUseProgram;
}

PassTimes::~PassTimes() { __glewUseProgram = gRealUseProgram; }

void PassTimes::beginFrame() {
    gTiming = true;
    gLabels.clear();  // a fresh instance may reuse a program name
}

void PassTimes::endFrame() {
    gTiming = false;
    ++frames;
    if (gQueries.empty()) return;
    glEndQuery(GL_TIME_ELAPSED);
    for (const auto& [label, query] : gQueries) {
        GLuint64 ns = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &ns);
        // A program used twice in a frame has two queries under one label, hence the sum.
        totalMs[label] += double(ns) / 1e6;
        glDeleteQueries(1, &query);
    }
    gQueries.clear();
}

std::map<std::string, double> PassTimes::meanPerFrame() const {
    std::map<std::string, double> out;
    for (const auto& [label, ms] : totalMs) out[label] = ms / std::max(frames, 1);
    return out;
}

}  // namespace fx::bench
