/*
 * Hands the caller ownership of the persona that belongs to a policy.
 */
#include "Persona.h"

namespace playbot {

std::unique_ptr<Persona> makePersona(Policy policy) {
    switch (policy) {
        case Policy::Greedy:
            return makeGreedy();
        case Policy::Casual:
            return makeCasual();
        case Policy::Thinker:
            return makeThinker();
        case Policy::Random:
            return makeRandom();
    }
    // Reached only by a value that none of the cases names.
    return makeGreedy();
}

}  // namespace playbot
