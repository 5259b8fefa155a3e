/*
 * Supplies the built-in task lists, choosing German or English by a language tag, and deals tasks
 * from a bag. setTasks numbers the tasks and shuffles their order. next hands them out one at a
 * time and reshuffles once the order runs out, so each task is shown once per round. At a round's
 * boundary the same task is not dealt twice in a row.
 */
#include "tasks.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace seatrush {

namespace {

// Short, kind and for anyone: nobody touches anybody, nobody is out, nothing is needed but
// the body, and each works seated or standing.
constexpr std::string_view kEnglish[] = {
    "Freeze like a statue",
    "Stand on one leg",
    "Touch your nose",
    "Hands on your head",
    "Clap three times",
    "Make a funny face",
    "Flap like a bird",
    "Be a robot",
    "Strike a superhero pose",
    "Roar like a lion",
    "Thumbs up!",
    "Hold up five fingers",
    "Freeze like a snowman",
    "Cover your eyes",
    "Show your biggest smile",
    "Arms out like a plane",
    "Pretend to sleep",
    "Touch your toes",
    "Make yourself tiny",
    "Make yourself huge",
    "Blow out the candles",
    "Pat your tummy",
    "Wiggle your fingers",
    "Say \"cheese!\"",
    "Count to five out loud",
    "Meow like a cat",
    "Hands on your shoulders",
    "Freeze like a flamingo",
    "Sway like a tree",
    "Quiet as a mouse",
    "Wave hello",
    "Touch your ears",
    "Shrug your shoulders",
    "Nod three times",
    "Make a fish face",
    "Buzz like a bee",
    "Stretch up to the sky",
    "Hug yourself",
    "Hop like a frog",
    "Wink with one eye",
    "Draw a circle in the air",
    "Be a sleepy cat",
    "Hiss like a snake",
    "Point to the ceiling",
    "Hold your elbows",
};

// The German counterpart of the English list: the same 45 tasks in the same order.
constexpr std::string_view kGerman[] = {
    "Erstarre wie eine Statue",
    "Steh auf einem Bein",
    "Fass dir an die Nase",
    "Hände auf den Kopf",
    "Klatsch dreimal",
    "Schneide eine Grimasse",
    "Flattere wie ein Vogel",
    "Sei ein Roboter",
    "Zeig deine Heldenpose",
    "Brülle wie ein Löwe",
    "Daumen hoch!",
    "Zeig fünf Finger",
    "Erstarre wie ein Schneemann",
    "Halt dir die Augen zu",
    "Lächle so breit du kannst",
    "Arme aus wie ein Flugzeug",
    "Tu so, als ob du schläfst",
    "Berühr deine Zehen",
    "Mach dich ganz klein",
    "Mach dich ganz groß",
    "Puste die Kerzen aus",
    "Klopf auf deinen Bauch",
    "Wackel mit den Fingern",
    "Sag \"Käse!\"",
    "Zähl laut bis fünf",
    "Miau wie eine Katze",
    "Hände auf die Schultern",
    "Steh wie ein Flamingo",
    "Schwanke wie ein Baum",
    "Still wie eine Maus",
    "Wink zum Gruß",
    "Fass an deine Ohren",
    "Zuck mit den Schultern",
    "Nick dreimal",
    "Mach ein Fischgesicht",
    "Summ wie eine Biene",
    "Streck dich zum Himmel",
    "Umarm dich selbst",
    "Hüpf wie ein Frosch",
    "Zwinker mit einem Auge",
    "Mal einen Kreis in die Luft",
    "Sei eine müde Katze",
    "Zisch wie eine Schlange",
    "Zeig zur Decke",
    "Halt deine Ellbogen",
};

template <std::size_t N>
std::vector<std::string> listOf(const std::string_view (&items)[N]) {
    return {std::begin(items), std::end(items)};
}

}  // namespace

std::vector<std::string> builtInTasks(std::string_view languageTag) {
    // Only the first two letters and what follows them are looked at, in either case. "de",
    // "DE-AT" and "de_CH" give German; "deu", "d" and empty text give English.
    const bool german = languageTag.size() >= 2 &&
                        (languageTag[0] == 'd' || languageTag[0] == 'D') &&
                        (languageTag[1] == 'e' || languageTag[1] == 'E') &&
                        (languageTag.size() == 2 || languageTag[2] == '-' || languageTag[2] == '_');
    return german ? listOf(kGerman) : listOf(kEnglish);
}

void TaskBag::setTasks(std::vector<std::string> tasks) {
    tasks_ = std::move(tasks);
    // order_ holds indices into tasks_, reset to 0, 1, 2, … before shuffling.
    order_.resize(tasks_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // at_ is zeroed before shuffle, so the first deal of a new list may begin with any task.
    at_ = 0;
    shuffle();
}

void TaskBag::shuffle() {
    // A bag just emptied remembers its last dealt task, order_[at_ - 1]; with at_ at 0 nothing is
    // remembered.
    const bool again = at_ > 0 && !order_.empty();
    const std::size_t last = again ? order_[at_ - 1] : 0;
    std::shuffle(order_.begin(), order_.end(), engine_);
    // The same task twice in a row would look like a stuck screen.
    if (again && order_.size() > 1 && order_.front() == last) {
        std::swap(order_.front(), order_.back());
    }
    at_ = 0;
}

std::string TaskBag::next() {
    // With no tasks set, the bag deals an empty string.
    if (order_.empty()) {
        return {};
    }
    // Reshuffles only after every task of the round has been dealt.
    if (at_ == order_.size()) {
        shuffle();
    }
    return tasks_[order_[at_++]];
}

}  // namespace seatrush
