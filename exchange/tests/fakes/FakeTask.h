#pragma once
// A scripted task component for the bridge tests: every data entry point
// records what it was given and answers from a queue. The test reaches the
// script through the extra export FakeTaskControl of the same loaded module.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct FakeTaskAnswer {
    int32_t result = 0;
    std::string package;   // GBK, copied into the data buffer
    std::string params;    // GBK; replaces the parameter string when not empty
};

struct FakeTaskCall {
    void *window = nullptr;
    std::string entry;
    std::string configPath, service, nsrsbh, package, params, dataIn;
    int32_t extFlag = 0, extArg = 0;
};

struct FakeTaskScript {
    std::deque<FakeTaskAnswer> answers;   // an empty queue answers 0 with nothing
    std::vector<FakeTaskCall> calls;
    bool ownParamBlock = false;           // hand back a block of the component's own
    std::string ownBlock;
    void reset() { *this = FakeTaskScript(); }
};

using FakeTaskControlFn = FakeTaskScript *(*)();
