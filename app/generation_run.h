// A generation run over the process state: hands the driver the pieces of
// AppState it works on (the driver itself knows nothing of the state).
#pragma once
#include "app/app_state.h"
#include "generation/driver.h"

namespace zudora::generation {

// RunGeneration over `state` (needs its two databases open; else nothing runs).
inline GenerationOutcome RunGeneration(AppState &state, const CompositionSettings &settings, std::mt19937 &rng,
                                       const RoundCallback &afterRound = {}, const AvoidList *avoid = nullptr,
                                       const ElementPreference *elements = nullptr) {
    if (state.generationRunning) {
        GenerationOutcome refused;
        refused.refused = true;
        return refused;
    }
    if (!state.mainDb || !state.workDb) return {};
    const auto talents = naming::ThreeTalentTable::forDb(*state.mainDb);
    const RunTarget target{*talents, *state.workDb, state.currentSurname, state.producedNames,
                           state.generationRunning, state.roundsPerRun, state.dataDir(), elements};
    return RunGeneration(target, settings, rng, afterRound, avoid);
}

} // namespace zudora::generation
