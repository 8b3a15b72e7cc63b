#include "shell/program.h"

#include <memory>

#include "job/job_record.h"
#include "job/pass_progress.h"
#include "job/send_job.h"
#include "platform/files/device_errors.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "receive/reading_job.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "ui/main_menu.h"
#include "ui/receive_screen.h"
#include "ui/send_screen.h"

namespace {

// The jobs of the run and their screens: each screen shows its job's last
// values and its own choices when it is visited again.
struct Session : MenuActions {
    SendJob send;
    ReadingJob reading;
    MainMenu menu;
    SendScreen send_screen;
    ReceiveScreen receive_screen;

    // The two screens share one SOURCE file at a time: entering one closes
    // what the other left open.
    void send_data() override {
        close_reading_files(reading);
        send_screen.run(send);
    }
    void receive_data() override {
        close_send_source(send);
        receive_screen.run(reading);
    }
};

void shut_down(Session& session) {
    close_send_source(session.send);
    close_reading_files(session.reading);
    // Every output a pass left open keeps its whole lines.
    close_all_text_files();
    set_text_color(7);
    set_back_color(0);
    set_video_mode(-1);
    clear_screen();
}

}  // namespace

// The device arguments go unused but belong to the signature the installer takes. The code is
// stored as a signed 16-bit number, so values up to 32767 keep their sign, while
// fail_critical_error gets it unconverted.
void critical_error_handler(uint16_t device_error, uint16_t error_code, const void* device_header) {
    (void)device_error;
    (void)device_header;
    hard_error_code = static_cast<int16_t>(error_code);
    fail_critical_error(error_code);
}

void install_program_handlers() {
    install_critical_error_handler(critical_error_handler);
    install_main_screen_painter(draw_main_screen);
}

void reset_program_state() {
    reset_console_state();
    reset_video_state();
    reset_widgets();
    reset_hard_error();
    reset_pass_progress();
    install_program_handlers();
}

int run_program() {
    install_program_handlers();
    init_video();
    hide_cursor();
    // Large: kept off the stack of the screens that work on it.
    auto session = std::make_unique<Session>();
    session->menu.draw();
    try {
        session->menu.run(*session);
    } catch (const ProgramShutdown&) {
        // A signal asked for the end: leave as Quit does.
    }
    shut_down(*session);
    return 0;
}
