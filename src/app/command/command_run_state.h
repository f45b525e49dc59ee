#pragma once

#include "app/command/command_controller.h"
#include "app/command/command_flow.h"
#include "app/pill/pill_state.h"
#include "core/command/command_extras.h"

#include <memory>
#include <optional>

namespace tovik {

// How long the pill holds a run's last word: nothing came back, or the text went in.
inline constexpr double commandNothingTime = 1.6;
inline constexpr double commandInsertedTime = 0.8;

// What one command run holds between its steps, each step adding what it learnt.
struct CommandController::Run {
    SessionPtr session;
    double released = 0;
    CommandRecord record;
    QString source;             // the selection source words so far
    bool selected = false;      // the request worked on selected text
    double modelTime = 0;       // seconds of the model request; 0 without a reply
    std::optional<qint64> countBefore;

    // The field: at the release (or as the keys went down) and the one focused at the start.
    Inserter::Target target;
    Inserter::Target focus;
    bool terminal = false;
    bool fieldEditable = false;
    std::optional<qint32> startPid;
    // The selection, and the screen read while the instruction is transcribed.
    std::optional<QString> clipboardAtStart;
    CommandSelection::Decision decision;
    std::optional<Task<std::optional<QString>>> screenTask;
    // The instruction, what is sent for it and beside it.
    CommandFlow::Instruction said;
    QString instruction;
    QString sent;
    std::optional<AppContext> appContext; // what is told of the application, when allowed
    bool namesClipboard = false;
    CommandExtras extras;
    std::optional<QString> clipboard;
    std::optional<QString> screen;
    bool screenRead = false;
    std::optional<QString> draft;
    CommandFlow::Route route;
    std::optional<QString> line; // the answer card's source line

    void dropScreen()
    {
        if (screenTask)
            screenTask->cancel();
    }
};

// The exit actions of a run, taken on every road out of it (a follow-up's included): an
// open copy watch is settled, the activity goes back to idle and the command in flight is
// cleared when it is still this one.
struct CommandController::RunExit {
    RunExit(CommandController* controller, LifeToken life, SessionPtr session)
        : controller(controller)
        , life(std::move(life))
        , session(std::move(session))
    {
    }
    ~RunExit();
    RunExit(const RunExit&) = delete;
    RunExit& operator=(const RunExit&) = delete;

    CommandController* controller;
    LifeToken life;
    SessionPtr session;
    std::optional<Inserter::CopyAnswer> copy;
    // The model request, cancelled with the run.
    std::optional<Task<CommandRewriter::Result>> request;
};

// The pill's note for an instruction that came back empty, and how long it shows.
PillState unheardNote();
double unheardNoteTime(const PillState& state);

// The run of white space at the start of a text.
QString leadingSpace(const QString& text);

} // namespace tovik
