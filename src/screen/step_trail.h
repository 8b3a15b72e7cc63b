// The steps a screen's user has been in, so that Shift-TAB can go back the
// way the user came (a screen's walk skips steps and goes round).
#pragma once

#include <array>
#include <cstddef>

template <typename Step>
class StepTrail {
public:
    // The user leaves `from` for another step.
    void left(Step from) {
        if (count == steps.size()) {
            // The oldest falls away: nobody goes back that far.
            for (size_t i = 1; i < steps.size(); ++i) steps[i - 1] = steps[i];
            --count;
        }
        steps[count++] = from;
    }
    // The step the user was in before `here`; `here` when there is none.
    Step back(Step here) { return count == 0 ? here : steps[--count]; }

private:
    std::array<Step, 64> steps{};
    size_t count = 0;
};
