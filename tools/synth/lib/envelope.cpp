/*
 * Works out a note's level from the time since its start, with the release scaling down whatever
 * level the held part had reached.
 */
#include "tools/synth/lib/envelope.h"

namespace synth {
namespace {

double HeldLevel(const Envelope& env, double t) {
  if (t < env.attack) return t / env.attack;
  t -= env.attack;
  if (t < env.decay) {
    const double left = 1.0 - t / env.decay;
    return env.sustain + (1.0 - env.sustain) * left * left;
  }
  return env.sustain;
}

}  // namespace

double EnvelopeLevel(const Envelope& env, double held, double t) {
  if (t < 0.0) return 0.0;
  if (t < held) return HeldLevel(env, t);
  const double after = t - held;
  if (after >= env.release) return 0.0;
  const double left = 1.0 - after / env.release;
  // Starting from the level at release keeps a note let go halfway up its attack fading from 0.5,
  // without a jump.
  return HeldLevel(env, held) * left * left;
}

}  // namespace synth
