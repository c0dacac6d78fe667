#pragma once
// The process's end, once the window has closed (closing it and SIGTERM take the same path) and
// the application has ended its run: the engine's processingQueue and the photo library's queue
// take no new work, a save that has started finishes, and then the process ends without pulling
// a running job's ground from under it (see finishQuitting).
namespace velmira {

// What main() returns with STATUS; or, while a processing job still runs, ends the process
// itself with STATUS. Main thread.
int finishQuitting(int status);

} // namespace velmira
