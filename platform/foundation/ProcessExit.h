#pragma once
// Ending the process at quit while worker threads may still be at work.
//
// Returning from main() runs the exit handlers: they destroy the function-local statics and the
// libraries' global state (codecs, kernel caches) that a worker's task may be using at that very
// moment, and the process dies in its last moments. So a quitting application first stops its
// queues taking work (SerialQueue::stopTakingWork) and waits for what must finish; then
// returnOrExitImmediately() lets main() return when no worker runs any more, and otherwise ends
// the process at once without the exit handlers.
#include "platform/foundation/SerialQueue.h"

#include <initializer_list>

namespace foundation {

// Writes out what the standard streams hold and ends the process with STATUS at once: no exit
// handler, no static destructor, no waiting for other threads. What the platform writes to disk
// is written whole when it changes (state files, user defaults, new photos by rename), so
// nothing else is left to flush.
[[noreturn]] void exitImmediately(int status);

// STATUS, for main() to return, when every queue of QUEUES (which should have stopped taking
// work) is idle; the tasks that workers posted to the main queue meanwhile are then dropped, here
// on the main thread, since their captures would otherwise be destroyed among the statics. While
// a queue still works, ends the process with exitImmediately(STATUS) instead. Main thread.
int returnOrExitImmediately(int status, std::initializer_list<const SerialQueue*> queues);

} // namespace foundation
