#pragma once

// The program from start to end, as main runs it: the application object, the main window and
// its event loop, then everything destroyed in reverse order. A termination signal ends it as a
// quit does, without the quit's question. Returns the event loop's value, or -1 when an
// exception escaped.
int runApplication(int& argc, char** argv);
