// The console of a job run from the command line: nothing is drawn and no
// key ever comes, and the signals that end the program on the terminal end
// it here in the same order.
#pragma once

#include <cstdint>

#include "platform/terminal/console.h"
#include "platform/terminal/key_polling.h"

class QuietConsole : public ConsoleBackend {
public:
    bool set_mode(int16_t) override { return true; }
    void present(const uint8_t*, const CursorState&) override {}
    // A key asked for when nobody is there: ESC, so that nothing waits.
    bool wait_key(DosKey& key) override;
    bool poll_key(DosKey&) override { return false; }
    uint64_t clock_ms() override;

private:
    KeyPolling polling;
};

// HUP, INT, QUIT, TERM, USR1, USR2, ALRM, PIPE, VTALRM, PROF and XCPU ask
// for the end (request_shutdown), which the next look at the keyboard acts
// on; XFSZ is ignored, so that a write past a file-size limit fails as a
// write.
void install_quiet_signal_handlers();
bool standard_error_is_terminal();
