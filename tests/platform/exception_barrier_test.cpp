/*
 * Runs small pieces of work through platform::Barrier while a recording provider stands in for the
 * user's messages. Work that returns gives true and shows nothing; work that throws gives false
 * and shows one error message, or none where the failure was already reported.
 */
#include "platform/exception_barrier.h"

#include "recording_ui.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

TEST(ExceptionBarrier, WorkThatEndsNormallyShowsNothing) {
    testing_support::ScopedRecordingUi ui;
    int runs = 0;
    EXPECT_TRUE(platform::Barrier([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ui->messages.empty());
}

TEST(ExceptionBarrier, WhatEscapesIsShownOnceAsTheProgramsMessage) {
    struct Case {
        void (*work)();
        const char* shown; // null: nothing
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw std::length_error("vector too long"); }, "vector too long"},
        {[] { throw std::exception(); }, "std::exception"},
        {[] { throw "text"; }, "The command stopped on an unexpected failure"},
        {[] { throw platform::TReportedFailure(); }, nullptr},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts without messages, so the count of one below belongs
        // to this case alone.
        testing_support::ScopedRecordingUi ui;
        EXPECT_FALSE(platform::Barrier(c.work));
        if (!c.shown) {
            EXPECT_TRUE(ui->messages.empty());
            continue;
        }
        ASSERT_EQ(ui->messages.size(), 1u) << c.shown;
        EXPECT_EQ(ui->messages[0].text, c.shown);
        EXPECT_EQ(ui->messages[0].icon, platform::MessageIcon::Error);
    }
}
