// The driver's loop on Linux: a QCoreApplication with a QTimer, standard input watched by a
// QSocketNotifier, and SIGINT/SIGTERM turned into an orderly quit through a self-pipe (a
// signal handler may do little more than write(2)).

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include "loop.h"

namespace seatrush::driver {
namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void onSignal(int sig) {
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    // Nothing to do if the pipe is full: a quit is already on its way.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

class QtLoop final : public Loop {
  public:
    QtLoop(int& argc, char** argv) : app_(argc, argv) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1000);
    }

    void startTimer() override { timer_.start(); }
    void stopTimer() override { timer_.stop(); }

    int run(LoopClient& client) override {
        QObject::connect(&timer_, &QTimer::timeout, &app_, [&client] { client.tick(); });

        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
            signals_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
            QObject::connect(signals_.get(), &QSocketNotifier::activated, &app_, [this] {
                char sig = 0;
                [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &sig, 1);
                std::fprintf(stderr, "seatrush-driver: signal %d, ending\n", sig);
                end();
            });
            struct sigaction sa {};
            sa.sa_handler = onSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            ::sigaction(SIGINT, &sa, nullptr);
            ::sigaction(SIGTERM, &sa, nullptr);
        } else {
            std::perror("seatrush-driver: pipe2 (a signal will end the driver abruptly)");
        }

        if (::fcntl(STDIN_FILENO, F_GETFD) != -1) {
            input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(input_.get(), &QSocketNotifier::activated, &app_, [this, &client] {
                char buf[4096];
                const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                if (n > 0) {
                    client.input({buf, static_cast<std::size_t>(n)});
                    return;
                }
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                    return;
                }
                client.inputEnded();
                end();
            });
        } else {
            // A closed descriptor 0 is an input that has already ended.
            QTimer::singleShot(0, &app_, [this, &client] {
                client.inputEnded();
                end();
            });
        }

        const int code = app_.exec();
        end();
        return code;
    }

  private:
    // Silences every source first, so that nothing more reaches the client once the end is
    // decided.
    void end() {
        timer_.stop();
        if (input_) {
            input_->setEnabled(false);
        }
        if (signals_) {
            signals_->setEnabled(false);
        }
        app_.exit(0);
    }

    QCoreApplication app_;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> input_;
    std::unique_ptr<QSocketNotifier> signals_;
};

}  // namespace

std::unique_ptr<Loop> makeLoop(int& argc, char** argv) {
    return std::make_unique<QtLoop>(argc, argv);
}

}  // namespace seatrush::driver
