#pragma once

// One reset for the whole engine: every module's mutable state goes back to its
// power-on value. Run it before a start-up; a module added without joining it leaks
// state from one session into the next.

namespace fw {

void eng_VResetModules();

}  // namespace fw
