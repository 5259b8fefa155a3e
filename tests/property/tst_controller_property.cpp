// A thousand seeded random sequences of clicks, holds, ticks and changes of the host's settings
// fed to the real GameController, each sequence with settings of its own (every fifth with the
// defaults).
// After every input the controls, the timer and the game state must agree with the rules of the
// game, judged from what the controller did to a small model of the window, never from its code:
//
//  - phase is 0..3; ticks_left is 1..the stretch drawn while playing, 1..the pause's ticks
//    while paused and 1..the delay while waiting for the first music;
//  - exactly one of Start and Stop is shown, Start exactly while idle;
//  - the countdown is shown exactly from the first tick of a pause until the tick after the
//    resume (or a stop), showing the ticks left, and is never painted with another text;
//  - the timer runs from creation until the first stop, and then exactly while a game runs
//    and is not held;
//  - a hold is taken only during a pause; while held no tick counts, nothing is sent, the
//    countdown and ticks_left stay as they were and the held sign is shown (and only then);
//    a continue goes on from there; with the wait after each countdown, the last digit holds;
//  - a change of the settings leaves the stretch or pause under way as it was;
//  - each input sends the words, and takes the draws, that the rules give it, a stretch lasts
//    shortest + draw ticks (the draw asked for as many lengths as the range has) and a pause
//    the countdown's digits and one, and the last repaint shows the controls as they are.
//
// SEATRUSH_PROPERTY_SEED=<n> replays another set of sequences; a failure prints the seed, the
// sequence and the inputs that led to it.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "controller.h"

using seatrush::GameController;
using seatrush::GameSettings;

namespace {

struct Control {
    bool visible;
};

struct Screen {
    bool start, stop, countdown;
    std::string caption;
    bool held = false;
    int wait = 0;  // the wait shown, 0 when none
    bool operator==(const Screen&) const = default;
};

// btn_start, btn_stop, ss and Timer1 as the window creates them, changed only by effects.
class ModelWindow final : public seatrush::GameEffects {
  public:
    Control start{true};
    Control stop{false};
    bool countdownVisible = false;
    bool heldShown = false;
    int waitShown = 0;
    std::string caption = "15";  // the label's designed text
    bool timerRunning = true;    // the timer runs from the window's creation
    std::vector<std::string> sent;
    std::vector<Screen> paintedAtSend;  // what the user saw as each word went out
    int repaints = 0;
    Screen painted{true, false, false, "15"};  // what the user sees; before any repaint, the
                                               // window as created
    std::string error;

    Screen now() const {
        return {start.visible, stop.visible, countdownVisible, caption, heldShown, waitShown};
    }

    void send(std::string_view word) override {
        sent.emplace_back(word);
        paintedAtSend.push_back(painted);
    }
    void showCountdown() override { countdownVisible = true; }
    void hideCountdown() override { countdownVisible = false; }
    void showHeld() override { heldShown = true; }
    void showWait(int seconds) override {
        if (seconds <= 0) {
            error = "a wait of " + std::to_string(seconds) + " s was shown";
        }
        waitShown = seconds;
    }
    void hideWait() override { waitShown = 0; }
    void hideHeld() override { heldShown = false; }
    void setCountdown(int n) override { caption = std::to_string(n); }
    void hidePressed(seatrush::Sender sender) override {
        if (sender != &start && sender != &stop) {
            error = "hidePressed got a control that was never pressed";
            return;
        }
        static_cast<Control*>(sender)->visible = false;
    }
    void showStart() override { start.visible = true; }
    void showStop() override { stop.visible = true; }
    void timerOn() override { timerRunning = true; }
    void timerOff() override { timerRunning = false; }
    void repaint() override {
        ++repaints;
        painted = now();
    }
};

class RecordedDraws final : public seatrush::DrawSource {
  public:
    explicit RecordedDraws(std::uint32_t seed) : engine_(seed) {}
    void seed() override { ++seeds; }
    int draw(int count) override {
        // Extremes more often than a uniform draw gives them: they are where off-by-ones live.
        const int roll = pick_(engine_);
        const int n = roll == 0   ? 0
                      : roll == 1 ? count - 1
                                  : std::uniform_int_distribution<int>{0, count - 1}(engine_);
        last = n;
        lastCount = count;
        ++draws;
        return n;
    }
    int seeds = 0;
    int draws = 0;
    int last = -1;
    int lastCount = 0;

  private:
    std::mt19937 engine_;
    std::uniform_int_distribution<int> pick_{0, 5};
};

// Settings over their whole ranges, short ones more often, so that sequences of a few hundred
// ticks still run whole cycles.
GameSettings randomSettings(std::mt19937& rng) {
    const auto between = [&rng](int least, int most) {
        return std::uniform_int_distribution<int>{least, most}(rng);
    };
    const bool small = std::bernoulli_distribution{0.7}(rng);
    GameSettings s;
    s.musicShortest = small
                          ? between(seatrush::kMusicShortest.least, 12)
                          : between(seatrush::kMusicShortest.least, seatrush::kMusicShortest.most);
    s.musicLongest = small ? between(s.musicShortest, s.musicShortest + 10)
                           : between(s.musicShortest, seatrush::kMusicLongestMost);
    s.countdownFrom =
        between(seatrush::kCountdownFrom.least, small ? 12 : seatrush::kCountdownFrom.most);
    s.firstMusicDelay = std::bernoulli_distribution{0.5}(rng)
                            ? 0
                            : between(1, small ? 8 : seatrush::kFirstMusicDelay.most);
    s.waitAfterCountdown = std::bernoulli_distribution{0.3}(rng);
    s.tasks = std::bernoulli_distribution{0.5}(rng);
    return s;
}

enum class Input : char {
    start = 'S',
    stop = 'X',
    tick = '.',
    hold = 'H',
    go = 'C',
    settings = 'P'
};

// The checker's own account of the game, kept from the phases it sees.
struct Expect {
    bool everStopped = false;
    int ticksIntoPause = 0;  // ticks since the one that paused the music
    bool justResumed = false;
    bool held = false;
    int stretch = 0;      // the length drawn for the running stretch
    int stretchRan = 0;   // ticks of it so far
    int pauseTicks = 10;  // of the running pause, as the settings were when it began
    bool waitAfter = false;
    int waitLeft = 0;       // seconds before the first music
    GameSettings settings;  // as the host set them last
};

// How often the sequences reached the cases worth reaching.
struct Coverage {
    long long pauses = 0, resumes = 0, stopsInPause = 0, ignoredStarts = 0, ignoredStops = 0;
    long long holds = 0, ticksHeld = 0, continues = 0, stopsInHold = 0, ignoredHolds = 0;
    long long waits = 0, stopsInWait = 0, lastDigitHolds = 0, changesMidGame = 0;
};

class Checker {
  public:
    Checker(std::uint32_t seed, int sequence, Coverage& seen, const GameSettings& settings)
        : draws_(seed), settingsRng_(seed ^ 0x5eedu), sequence_(sequence), seen_(seen) {
        ex_.settings = settings;
    }

    bool create() {
        game_.formCreate();
        game_.setSettings(ex_.settings);
        if (draws_.seeds != 1 || draws_.draws != 0) {
            return fail("creation must seed the generator once and draw nothing");
        }
        return check();
    }

    bool feed(Input in) {
        history_ += static_cast<char>(in);
        const seatrush::Phase before = game_.phase();
        const int leftBefore = game_.ticksLeft();
        const std::string captionBefore = win_.caption;
        const bool shownBefore = win_.countdownVisible;
        const int drawsBefore = draws_.draws;
        win_.sent.clear();
        win_.paintedAtSend.clear();
        switch (in) {
            case Input::start:
                game_.startClick(&win_.start);
                break;
            case Input::stop:
                game_.stopClick(&win_.stop);
                break;
            case Input::tick:
                game_.tick();
                break;
            case Input::hold:
                game_.holdCountdown();
                break;
            case Input::go:
                game_.continueCountdown();
                break;
            case Input::settings:
                ex_.settings = randomSettings(settingsRng_);
                seen_.changesMidGame += before != seatrush::Phase::idle ? 1 : 0;
                game_.setSettings(ex_.settings);
                break;
        }
        const seatrush::Phase after = game_.phase();
        const int drawn = draws_.draws - drawsBefore;
        if (!win_.error.empty()) {
            return fail(win_.error);
        }
        if (draws_.seeds != 1) {
            return fail("the generator was seeded again");
        }

        std::vector<std::string> words;
        int wantDraws = 0;
        if (drawn > 0 && draws_.lastCount != ex_.settings.stretchChoices()) {
            return fail("a draw over " + std::to_string(draws_.lastCount) + " lengths, expected " +
                        std::to_string(ex_.settings.stretchChoices()));
        }
        if (in == Input::settings) {
            if (after != before || game_.ticksLeft() != leftBefore || !win_.sent.empty()) {
                return fail("a change of the settings cut into the game under way");
            }
        } else if (ex_.held && (in == Input::tick || in == Input::hold || in == Input::start)) {
            // Frozen: whatever comes, the countdown stands where it stood.
            ++(in == Input::tick    ? seen_.ticksHeld
               : in == Input::start ? seen_.ignoredStarts
                                    : seen_.ignoredHolds);
            if (after != before || game_.ticksLeft() != leftBefore ||
                win_.caption != captionBefore || win_.countdownVisible != shownBefore) {
                return fail("a held countdown moved");
            }
        } else if (in == Input::hold) {
            if (before == seatrush::Phase::paused) {
                ex_.held = true;
                ++seen_.holds;
                if (game_.ticksLeft() != leftBefore || win_.caption != captionBefore ||
                    win_.countdownVisible != shownBefore) {
                    return fail("the hold changed the countdown");
                }
            } else {
                ++seen_.ignoredHolds;
            }
            if (after != before) {
                return fail("a hold changed the phase");
            }
        } else if (in == Input::go) {
            if (ex_.held) {
                ++seen_.continues;
                ex_.held = false;
                if (game_.ticksLeft() != leftBefore || win_.caption != captionBefore) {
                    return fail("the continue did not go on from the digit that was showing");
                }
            }
            if (after != before) {
                return fail("a continue changed the phase");
            }
        } else if (in == Input::start && before == seatrush::Phase::idle &&
                   ex_.settings.firstMusicDelay > 0) {
            words = {"stop"};
            if (after != seatrush::Phase::waiting) {
                return fail("a start with a delay must wait for the first music");
            }
            ex_.waitLeft = ex_.settings.firstMusicDelay;
            ex_.justResumed = false;
            ++seen_.waits;
        } else if (in == Input::tick && before == seatrush::Phase::waiting) {
            if (--ex_.waitLeft == 0) {
                words = {"play"};
                wantDraws = 1;
                if (after != seatrush::Phase::playing) {
                    return fail("the wait ran out but the music did not start");
                }
                ex_.stretch = ex_.settings.musicShortest + draws_.last;
                ex_.stretchRan = 0;
            } else if (after != seatrush::Phase::waiting) {
                return fail("the wait ended early");
            }
        } else if (in == Input::start && before == seatrush::Phase::idle) {
            words = {"stop", "play"};
            wantDraws = 1;
            if (after != seatrush::Phase::playing) {
                return fail("a start from idle must enter playing");
            }
            ex_.stretch = ex_.settings.musicShortest + draws_.last;
            ex_.stretchRan = 0;
            ex_.justResumed = false;
            // The host sees Stop before the player hears anything.
            for (const Screen& seen : win_.paintedAtSend) {
                if (!seen.stop || seen.start) {
                    return fail("a start sent a word before Stop was painted in place of Start");
                }
            }
        } else if (in == Input::stop && before != seatrush::Phase::idle) {
            words = {"stop"};
            if (after != seatrush::Phase::idle) {
                return fail("a stop during a game must end it");
            }
            if (before == seatrush::Phase::paused) {
                ++seen_.stopsInPause;
            }
            seen_.stopsInWait += before == seatrush::Phase::waiting ? 1 : 0;
            seen_.stopsInHold += ex_.held ? 1 : 0;
            ex_.held = false;
            ex_.everStopped = true;
            ex_.justResumed = false;
        } else if (in == Input::tick && before == seatrush::Phase::playing) {
            ex_.justResumed = false;
            ++ex_.stretchRan;
            if (ex_.stretchRan == ex_.stretch) {
                words = {"pause"};
                if (after != seatrush::Phase::paused) {
                    return fail("the stretch ran out but the music was not paused");
                }
                ex_.ticksIntoPause = 0;
                ex_.pauseTicks = ex_.settings.pauseTicks();
                ex_.waitAfter = ex_.settings.waitAfterCountdown;
                ++seen_.pauses;
            } else if (after != seatrush::Phase::playing) {
                return fail("the music was paused after " + std::to_string(ex_.stretchRan) +
                            " ticks of a stretch of " + std::to_string(ex_.stretch));
            }
        } else if (in == Input::tick && before == seatrush::Phase::paused) {
            ++ex_.ticksIntoPause;
            if (ex_.waitAfter && ex_.ticksIntoPause == ex_.pauseTicks - 1) {
                ex_.held = true;  // the last digit waits for the host
                ++seen_.lastDigitHolds;
            }
            if (ex_.ticksIntoPause == ex_.pauseTicks) {
                words = {"pause"};
                wantDraws = 1;
                if (after != seatrush::Phase::playing) {
                    return fail("the pause did not end after " + std::to_string(ex_.pauseTicks) +
                                " ticks");
                }
                ex_.justResumed = true;
                ++seen_.resumes;
                ex_.stretch = ex_.settings.musicShortest + draws_.last;
                ex_.stretchRan = 0;
            } else if (after != seatrush::Phase::paused) {
                return fail("the pause ended after " + std::to_string(ex_.ticksIntoPause) +
                            " ticks");
            }
        } else {
            if (in != Input::tick) {
                ++(in == Input::start ? seen_.ignoredStarts : seen_.ignoredStops);
            }
            if (after != before) {
                return fail("an input that must be ignored changed the phase");
            }
        }
        if (win_.sent != words) {
            std::string got;
            for (const std::string& w : win_.sent) {
                got += " \"" + w + "\"";
            }
            return fail("wrong words sent:" + (got.empty() ? std::string(" none") : got));
        }
        if (drawn != wantDraws) {
            return fail("took " + std::to_string(drawn) + " draws, expected " +
                        std::to_string(wantDraws));
        }
        return check();
    }

    std::string where() const {
        std::ostringstream out;
        out << "sequence " << sequence_ << ", after " << history_.size() << " inputs";
        // Enough of the tail to replay the failing stretch by hand.
        const std::size_t shown = 120;
        out << " (S start, X stop, H hold, C continue, . tick): "
            << (history_.size() > shown ? "..." + history_.substr(history_.size() - shown)
                                        : history_);
        return out.str();
    }
    const std::string& message() const { return message_; }

  private:
    bool fail(const std::string& why) {
        message_ = why;
        return false;
    }

    bool check() {
        const seatrush::Phase phase = game_.phase();
        const int left = game_.ticksLeft();
        const int raw = static_cast<int>(phase);
        if (raw < 0 || raw > 3) {
            return fail("phase " + std::to_string(raw) + " is out of 0..3");
        }
        if (phase == seatrush::Phase::playing &&
            (left < 1 || left > ex_.stretch || ex_.stretch > seatrush::kMusicLongestMost)) {
            return fail("ticks_left " + std::to_string(left) + " while playing");
        }
        if (phase == seatrush::Phase::paused && (left < 1 || left > ex_.pauseTicks)) {
            return fail("ticks_left " + std::to_string(left) + " while paused");
        }
        if (phase == seatrush::Phase::waiting && left != ex_.waitLeft) {
            return fail("ticks_left " + std::to_string(left) + " while waiting " +
                        std::to_string(ex_.waitLeft) + " s");
        }
        if (win_.waitShown != (phase == seatrush::Phase::waiting ? left : 0)) {
            return fail("the wait shows " + std::to_string(win_.waitShown) + " s");
        }
        if (win_.start.visible == win_.stop.visible) {
            return fail(win_.start.visible ? "Start and Stop are both shown"
                                           : "neither Start nor Stop is shown");
        }
        if (win_.start.visible != (phase == seatrush::Phase::idle)) {
            return fail("Start is shown during a game, or Stop while idle");
        }

        const bool inWindow = (phase == seatrush::Phase::paused && ex_.ticksIntoPause >= 1) ||
                              (phase == seatrush::Phase::playing && ex_.justResumed);
        if (win_.countdownVisible != inWindow) {
            return fail(win_.countdownVisible ? "the countdown is shown outside its window"
                                              : "the countdown is hidden inside its window");
        }
        if (win_.countdownVisible) {
            const std::string want = phase == seatrush::Phase::paused
                                         ? std::to_string(ex_.pauseTicks - ex_.ticksIntoPause)
                                         : "1";
            if (win_.caption != want) {
                return fail("the countdown shows \"" + win_.caption + "\", expected \"" + want +
                            "\"");
            }
        }
        const int paintedDigit = win_.painted.caption.empty() || win_.painted.caption.size() > 2
                                     ? 0
                                     : std::atoi(win_.painted.caption.c_str());
        if (win_.painted.countdown &&
            (paintedDigit < 1 || paintedDigit > seatrush::kCountdownFrom.most ||
             std::to_string(paintedDigit) != win_.painted.caption)) {
            return fail("a repaint showed the countdown as \"" + win_.painted.caption + "\"");
        }

        if (game_.held() != ex_.held || (ex_.held && phase != seatrush::Phase::paused)) {
            return fail(ex_.held ? "the hold was lost" : "held without a hold in a pause");
        }
        if (win_.heldShown != ex_.held) {
            return fail(win_.heldShown ? "the held sign is shown with no hold"
                                       : "the countdown is held with no sign of it");
        }
        const bool wantTimer = (!ex_.everStopped || phase != seatrush::Phase::idle) && !ex_.held;
        if (win_.timerRunning != wantTimer) {
            return fail(win_.timerRunning ? "the timer runs while idle after a stop"
                                          : "the timer is off while it should run");
        }
        if (win_.painted != win_.now()) {
            return fail("the last repaint does not show the controls as they are");
        }
        return true;
    }

    ModelWindow win_;
    RecordedDraws draws_;
    std::mt19937 settingsRng_;
    GameController game_{win_, draws_};
    Expect ex_;
    int sequence_;
    Coverage& seen_;
    std::string history_;
    std::string message_;
};

}  // namespace

int main() {
    std::uint32_t seed = 20261215;
    if (const char* env = std::getenv("SEATRUSH_PROPERTY_SEED")) {
        seed = static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10));
    }
    constexpr int kSequences = 1000;
    std::mt19937 shape(seed);
    long long inputs = 0;
    Coverage seen;
    for (int s = 0; s < kSequences; ++s) {
        // Some sequences are all clicks, most are long runs of ticks with a click now and then,
        // so that whole cycles, stops mid-pause and presses on the wrong button all occur.
        const double clickRate = std::array{0.5, 0.15, 0.04, 0.01}[s % 4];
        const int length = std::uniform_int_distribution<int>(1, 400)(shape);
        std::bernoulli_distribution click(clickRate);
        // Holds and continues among the clicks, as a host with a remote would press them.
        std::discrete_distribution<int> which({3, 3, 2, 2, 1});
        const Input clicks[] = {Input::start, Input::stop, Input::hold, Input::go, Input::settings};
        const GameSettings settings = s % 5 == 0 ? GameSettings{} : randomSettings(shape);
        Checker checker(static_cast<std::uint32_t>(shape()), s, seen, settings);
        if (!checker.create()) {
            std::cerr << "FAIL (seed " << seed << ", sequence " << s
                      << ", on creation): " << checker.message() << "\n";
            return 1;
        }
        for (int i = 0; i < length; ++i) {
            const Input in = !click(shape) ? Input::tick : clicks[which(shape)];
            ++inputs;
            if (!checker.feed(in)) {
                std::cerr << "FAIL (seed " << seed << ", " << checker.where()
                          << "): " << checker.message() << "\n";
                return 1;
            }
        }
    }
    std::cout << kSequences << " sequences, " << inputs << " inputs, seed " << seed << ": "
              << seen.pauses << " pauses, " << seen.resumes << " resumes, " << seen.stopsInPause
              << " stops during a pause, " << seen.ignoredStarts << " ignored starts, "
              << seen.ignoredStops << " ignored stops, " << seen.holds << " holds, "
              << seen.ticksHeld << " ticks while held, " << seen.continues << " continues, "
              << seen.stopsInHold << " stops during a hold, " << seen.ignoredHolds
              << " ignored holds, " << seen.waits << " waits for the first music, "
              << seen.stopsInWait << " stops during one, " << seen.lastDigitHolds
              << " countdowns that waited for the host, " << seen.changesMidGame
              << " changes of the settings during a game\n";
    // A seed whose sequences never reach a case would pass without testing it.
    if (seen.pauses == 0 || seen.resumes == 0 || seen.stopsInPause == 0 ||
        seen.ignoredStarts == 0 || seen.ignoredStops == 0 || seen.holds == 0 ||
        seen.ticksHeld == 0 || seen.continues == 0 || seen.stopsInHold == 0 ||
        seen.ignoredHolds == 0 || seen.waits == 0 || seen.stopsInWait == 0 ||
        seen.lastDigitHolds == 0 || seen.changesMidGame == 0) {
        std::cerr << "FAIL: the sequences did not reach every case\n";
        return 1;
    }
    std::cout << "every invariant held after every input\n";
    return 0;
}
