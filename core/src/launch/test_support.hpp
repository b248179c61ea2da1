/*
 * Test helpers: run_to_completion spawns the awaitable on a local io_context, runs it until no
 * work is left, rethrows any exception the coroutine raised and returns the stored value; gzip
 * compresses a whole text in one deflate call.
 */
#pragma once
// For tests and benchmarks: runs one coroutine to completion on a fresh
// io_context; compresses a text as one gzip member.
#include <zlib.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::launch::testing {

template <class T>
T run_to_completion(boost::asio::awaitable<T> task) {
    boost::asio::io_context io;
    std::optional<T> out;
    boost::asio::co_spawn(
        io, [&]() -> boost::asio::awaitable<void> { out.emplace(co_await std::move(task)); },
        [](std::exception_ptr e) {
            // Rethrowing in the completion handler lets the coroutine's exception leave io.run()
            // into the calling test.
            if (e) std::rethrow_exception(e);
        });
    io.run();
    return std::move(out.value());
}

inline std::string gzip(std::string_view text) {
    z_stream zs{};
    // windowBits 15 + 16 selects the gzip wrapper instead of zlib's; level 6 and memLevel 8.
    deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Sized from deflateBound plus slack so the single Z_FINISH call has room to finish; total_out
    // then trims the string.
    std::string out(deflateBound(&zs, static_cast<uLong>(text.size())) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace corvane::launch::testing
