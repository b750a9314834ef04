/*
 * Gives each test its own sandbox database in a temporary folder named by process id and test
 * name, removed before and after the test. Call turns a service name, parameters and an optional
 * XML file into a raw request, parses it and dispatches it with a context built from the fixed
 * now_ and today_. Login goes through Call to the login service and pulls the sessionId out of the
 * answer's first file.
 */
#pragma once
// A sandbox database in a fresh folder and calls straight into the service
// table, with a fixed clock and a fixed sandbox day.
#include "exchange/testing/SeedIdentities.h"
#include "sandbox/SandboxDb.h"
#include "sandbox/Service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace vpt::sandbox;

constexpr const char *kDealer = vpt::seed::kFullProcessDealer.nsrsbh;   // province 11

class SandboxTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
            / ("sandbox-test-" + std::to_string(getpid()) + "-"
               + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        db_ = std::make_unique<SandboxDb>(folder_.string());
    }
    void TearDown() override
    {
        // The database is closed before its folder is deleted.
        db_.reset();
        fs::remove_all(folder_);
    }

    Answer Call(const std::string &service, const std::string &params, const std::string &file = {})
    {
        RawRequest raw;
        raw.service = service;
        raw.params = params;
        if (!file.empty())
            raw.files.push_back({"request.xml", file});
        ServiceRequest request;
        std::string message;
        // A request that fails to parse is recorded as a test failure but is still dispatched.
        EXPECT_TRUE(ReadServiceRequest(raw, request, message)) << message;
        ServiceContext context = Context();
        return Dispatch(request, context);
    }

    ServiceContext Context() { return ServiceContext{*db_, now_, 3600, "http://127.0.0.1", today_}; }

    std::string Login(const std::string &nsrsbh)
    {
        Answer answer = Call("login", "", "<taxML> <nsrsbh>" + nsrsbh + "</nsrsbh> <cert></cert></taxML>");
        EXPECT_EQ(answer.code, "0") << answer.message;
        if (answer.files.empty())
            return {};
        // An answer whose file does not parse gives an empty session id.
        auto doc = vpt::xml::Parse(answer.files.front().content);
        return doc ? doc->childText("sessionId") : std::string();
    }

    fs::path folder_;
    std::unique_ptr<SandboxDb> db_;
    int64_t now_ = 1'700'000'000;
    std::optional<CivilDate> today_ = CivilDate::FromYmd(2026, 1, 20);   // the trainer's day
};

