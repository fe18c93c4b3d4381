// The machine every fuzz target runs on: a temporary stand-in machine with
// the fake provider installed as both provider libraries and the GOST CSP
// registered, made once per process.
#pragma once

#include "support/fake_provider.h"

namespace fuzz {

// Sets the machine up on the first call.
void UseFakeMachine();

test_support::FakeProvider& Gost();
test_support::FakeProvider& Rsa();

// Once the plug-in has let go of everything: aborts, saying what, when a
// fake holds an open context, an answer not handed back or a misuse; then
// makes both fakes new. A stream left unfinished ends with its context, so
// it is no finding.
void RequireNothingLeftAndReset();

// Forgets what the fakes logged, so that a long run does not grow.
void ForgetCalls();

}  // namespace fuzz
