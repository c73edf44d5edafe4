// One turn of the UI thread's work and its bounded wait, shared by GetMessage and every modal loop.
#pragma once

#include <cstdint>

namespace platform {

// Serves messages sent from other threads, turns pending SDL events into window messages, shows newly
// presented frames. UI thread only.
void PumpUi();

// Runs the automation one step when nothing is queued for the UI thread. UI thread only.
void StepAutomationWhenIdle();

// Waits until another thread wakes the UI thread, a timer or automation deadline comes, or maxMs passes
// (shorter with a real display, where SDL events are polled).
void WaitForUiWork(uint32_t maxMs);

}  // namespace platform
