#pragma once
// The HTTP/2 engine raises its diagnostic events through its own small
// facility; this forwards them into the program's, at the levels the
// program's sink takes (none when no sink is installed).
namespace corvane::net {

void forward_engine_events();

}  // namespace corvane::net
