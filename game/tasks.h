#pragma once
// Tasks for each stop: the program's own lists, and the bag that draws them without repeats
// until every one has been shown. The bag has a random source of its own, so that the game's
// draws (the lengths of the stretches) stay exactly as they are without tasks.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace seatrush {

// The built-in list in the language the tag names ("de", "de-AT", ...: German), else English.
std::vector<std::string> builtInTasks(std::string_view languageTag);

class TaskBag {
  public:
    explicit TaskBag(std::uint32_t seed) : engine_(seed) {}
    // A new list, shuffled afresh; the bag starts over.
    void setTasks(std::vector<std::string> tasks);
    [[nodiscard]] const std::vector<std::string>& tasks() const { return tasks_; }
    // The next task: each once in a shuffled order, then the list shuffled again (never
    // beginning with the task just shown). Empty for an empty list.
    std::string next();

  private:
    void shuffle();

    std::vector<std::string> tasks_;
    std::vector<std::size_t> order_;
    std::size_t at_ = 0;
    std::mt19937 engine_;
};

}  // namespace seatrush
