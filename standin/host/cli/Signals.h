#pragma once

#include <functional>

// SIGINT, SIGTERM and SIGHUP are taken by a thread of their own, from the start of a command. The first of
// them ends the program, unless the command asked for it as a request to stop (StopOnFirstSignal); then the
// second ends it. A program that a signal ends first removes every TemporaryPath and runs what its
// Withdrawals hold, newest first, so that it leaves nothing half written; so does one that std::quick_exit
// ends, as an outside library that is missing does. A signal that the program was started to ignore stays
// ignored.
namespace cli {

// Before any other thread starts, so that none of them takes a signal in the old way.
void WatchSignals();

// A thread that would tell something once a signal or a missing outside library has begun to end the
// program waits for that end instead: what it found amiss may be only what the end's clean-up took away, and
// the program is to end as a stopped one does, saying nothing more.
void WaitIfEnding();

// For the program's own end, with the status that it chose: where a signal has begun to end it, that end
// comes first, and a signal that comes later waits for this one.
void EndWithOwnStatus();

// From now on the first signal only sets what StopRequested answers.
void StopOnFirstSignal();
bool StopRequested();

// What is undone if a signal ends the program while this lives.
class Withdrawal {
public:
    explicit Withdrawal(std::function<void()> undo);
    Withdrawal(const Withdrawal&) = delete;
    ~Withdrawal();

    // There is nothing left to undo.
    void Dismiss();

private:
    std::function<void()> m_undo;
};

// While one lives, a signal that ends the program waits for it to go: what it guards is done whole or not at
// all. Withdrawals neither run nor change meanwhile.
class Uninterrupted {
public:
    Uninterrupted();
    Uninterrupted(const Uninterrupted&) = delete;
    ~Uninterrupted();
};

// Where MAPWEAVE_TEST_SIGNALS is "POINT:SIGNAL,SIGNAL…" (INT, TERM or HUP), the program sends itself those
// signals the first time that it comes to POINT, and goes on only once each has been taken, so that a test
// can stop it at a chosen place without depending on time. Where the plan ends with "+", a thread that the
// signals have begun to end goes on past POINT once the end has cleaned up, and the end waits until a thread
// is held, as a thread may be that the end finds between two places where it would stop; POINT is then one
// outside an Uninterrupted section.
void SignalPoint(const char* point);

}  // namespace cli
