/*
 * Checks the scenario step that shows a message box: the order in which answers and callbacks run,
 * what a second message does to the first, and how a malformed step is refused. One test plays the
 * shipped message_box.json, while the others hand their steps to runSteps(), which wraps them in a
 * temporary scenario file. answers() then reduces the trace to the box's rows, the callbacks' log
 * lines and unexpected errors. The malformed cases read the log instead and restart the program
 * for each case.
 */
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scenario/Scenario.h"
#include "tests/scenarios/ShippedScenario.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The steps passed to runSteps() are JSON objects separated by commas, without the enclosing
// brackets.
class MessageStep : public ShippedScenario {
protected:
    // Runs the steps as a scenario on the shipped game; false when a step failed.
    static bool runSteps(const std::string& steps) {
        // The process id keeps test processes running side by side from overwriting each other's
        // file. Calls within one process share the name, which works because each call removes its
        // file after reading it.
        const auto file = std::filesystem::temp_directory_path() /
                          ("stealth-message-step-" + std::to_string(getpid()) + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before read() opens it. The 8.5 s advance is step 0, which makes the caller's
        // first step number 1.
        std::ofstream(file) << R"({"prefs": {"UserAgreement": 1}, "steps": [{"advance": 8.5}, )" << steps
                            << "]}";
        engine::ContentFaults faults;
        auto settings = engine::Scenario::read(file, faults);
        std::filesystem::remove(file);
        for (const auto& f : faults)
            ADD_FAILURE() << f.text();
        // A false result alone doesn't tell an unreadable file from a failed step, but the faults
        // added above fail the test in the first case. A test that expects false therefore can't
        // pass on a scenario reported as faulty by read().
        return settings && engine::Scenario::run(*settings);
    }

    // The message box's rows and the callbacks' log lines, from the main menu on.
    static std::vector<std::string> answers() {
        std::vector<std::string> lines;
        // A callback's log line is recognised by the ": " in its text, as in "first: no", so new
        // steps must word their lines that way to be seen. Error lines are kept too, apart from
        // the expected address one, so a stray error breaks the comparison.
        for (const std::string& line : engine::Trace::lines())
            if (line.find(" ui message ") != std::string::npos ||
                line.find(" ui answer ") != std::string::npos ||
                line.find(" ui click UIManager/Overlay/Message") != std::string::npos ||
                (line.find(" log ") != std::string::npos && line.find(": ") != std::string::npos &&
                 line.find("Test Log") == std::string::npos) ||
                (line.find(" error ") != std::string::npos &&
                 line.find(NoCrossPromotionAddress) == std::string::npos))
                lines.push_back(line);
        return lines;
    }
};

// The shipped scenario: No runs before Close, the callbacks stay after the box closes, and a message shown
// from a Yes callback stays up until it is answered.
TEST_F(MessageStep, TheShippedScenarioShowsTheOrderOfTheAnswers) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/message_box.json", faults);
    for (const auto& f : faults)
        ADD_FAILURE() << f.text();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(engine::Scenario::run(*settings));
    // The rows at 9.500 have no click before them: the answer reaches the first message's
    // callbacks again although no button of the box was pressed. At 10.533 the new message appears
    // in the middle of handling Yes, and its own Close comes only with the click at 11.033.
    EXPECT_EQ(answers(), (std::vector<std::string>{
                             "8.500 ui message Message Yes+No Leave the level?",
                             "9.033 ui click UIManager/Overlay/Message/No",
                             "9.033 ui answer Close",
                             "9.033 log first: no",
                             "9.033 log first: close",
                             "9.500 ui answer Close",
                             "9.500 log first: no",
                             "9.500 log first: close",
                             "10.000 ui message Message Yes+No Unlock the chapter?",
                             "10.533 ui click UIManager/Overlay/Message/Yes",
                             "10.533 ui answer Yes",
                             "10.533 log second: yes",
                             "10.533 ui message Message Close Chapter unlocked",
                             "11.033 ui click UIManager/Overlay/Message/Close",
                             "11.033 ui answer Close",
                             "11.033 log third: close",
                         }));
}

TEST_F(MessageStep, AQuitQuestionShowsWithoutCallbacksAndAMessageReplacesTheCallbacks) {
    // Both messages are shown at 8.500, and the No that follows answers the second. Had the first
    // one's callback survived, "log one: no" would pass the filter in answers() and show up as an
    // extra row.
    ASSERT_TRUE(runSteps(R"({"message": {"type": "Message", "text": "One", "no": true, "onNo": "one: no"}},
        {"message": {"type": "Quit", "text": "Quit?", "yes": true, "no": true, "close": true}},
        {"tapElement": "UIManager/Overlay/Message/No"}, {"advance": 0.1})"));
    EXPECT_EQ(answers(), (std::vector<std::string>{
                             "8.500 ui message Message No One",
                             "8.500 ui message Quit Yes+No+Close Quit?",
                             "8.533 ui click UIManager/Overlay/Message/No",
                             "8.533 ui answer Close",
                         }));
}

TEST_F(MessageStep, AMalformedMessageStepFailsTheRunWithOneErrorNamingTheFault) {
    struct Case {
        const char* step;
        const char* names; // in the error line
    };
    // Each fragment is the part of the error that identifies the fault, by key, by value or by the
    // path to a nested callback, so the rest of the wording may change.
    const Case cases[] = {
        {R"({"message": "text"})", "is an object"},
        {R"({"message": {"text": "no type"}})", "needs a \"type\" and a \"text\""},
        {R"({"message": {"type": "Dialog", "text": "x"}})", "\"Dialog\" is not a MessageBoxType"},
        {R"({"message": {"type": "Message", "text": "x", "yes": 1}})", "\"yes\""},
        {R"({"message": {"type": "Message", "text": "x", "onYes": 3}})", "\"message\".onYes is a log line"},
        {R"({"message": {"type": "Message", "text": "x", "onNo": {"message": {"type": "Message"}}}})",
         "\"message\".onNo.message needs"},
        {R"({"message": {"type": "Message", "text": "x", "colour": "red"}})", "\"colour\""},
    };
    for (const Case& c : cases) {
        // The cases share the same assertions, so the step's text is attached to each failure to
        // tell which case it came from.
        SCOPED_TRACE(c.step);
        // Each case gets a fresh program. The log and trace are cleared after the stop and before
        // the start, so nothing from the previous case is counted while the new start's own lines
        // remain.
        app::stopProgram();
        engine::Log::clear();
        engine::Trace::clear();
        app::startProgram(options());
        EXPECT_FALSE(runSteps(c.step));
        std::vector<std::string> errors;
        for (const auto& line : engine::Log::lines())
            if (line.error && line.text != NoCrossPromotionAddress)
                errors.push_back(line.text);
        // Exactly one error is wanted, and front() needs one to exist. A failure here leaves the
        // whole test, so the remaining cases are not tried.
        ASSERT_EQ(errors.size(), 1u);
        const std::string& error = errors.front();
        // rfind with position 0 tests for a prefix. The step is number 1 because runSteps() puts
        // its advance in front.
        EXPECT_EQ(error.rfind("scenario step /steps/1: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        // This holds for the nested onNo case as well, where the outer message is well formed: the
        // callbacks are checked before the box is shown, not when it is answered.
        EXPECT_TRUE(engine::Trace::find("ui", "message").empty()) << "nothing is shown";
    }
}

} // namespace
