/*
 * Turns transport error codes and exceptions from inner coroutines into Error values, giving
 * cancellation a fixed text and keeping a ClientFailure's own Error.
 */
#include "net/async_util.hpp"

#include <boost/asio/error.hpp>

namespace corvane::net {

std::string describe_error(const boost::system::error_code& ec) {
    if (ec == asio::error::operation_aborted) return "operation cancelled";
    return ec.message();
}

Error error_from(std::exception_ptr ep) {
    // The catch order matters: ClientFailure derives from std::exception, so it must be caught
    // before the generic handler.
    try {
        std::rethrow_exception(ep);
    } catch (const ClientFailure& f) {
        return f.error;
    } catch (const boost::system::system_error& e) {
        return Error(describe_error(e.code()));
    } catch (const std::bad_alloc&) {
        return Error("out of memory");
    } catch (const std::exception& e) {
        return Error(e.what());
    } catch (...) {
        return Error("unknown failure");
    }
}

}  // namespace corvane::net
