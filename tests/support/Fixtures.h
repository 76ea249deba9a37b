#pragma once

#include <QString>

namespace testkit {

// A media file made by tests/fixtures/make-fixtures.sh, in the folder ORVANNE_FIXTURES names.
QString fixture(const QString& name);

// Whether ORVANNE_FIXTURES names that folder: what every media test checks first.
bool fixturesPresent();

} // namespace testkit
