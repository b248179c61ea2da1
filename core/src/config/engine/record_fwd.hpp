#pragma once
// Lets a record's header declare `static const Record<X>& record();` without
// the engine's templates (config/engine/record.hpp holds them).
namespace corvane::config {
template <class T>
class Record;
}  // namespace corvane::config
