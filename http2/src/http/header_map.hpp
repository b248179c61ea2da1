#pragma once
// The regular header fields of a message: several values per name, kept in
// arrival order and grouped by name. Names are stored as given; HTTP/2 wants
// them in lower case, which the caller ensures (the HPACK decoder only ever
// produces lower-case names).
//
//   HeaderMap map;
//   map.append("accept", "text/html");
//   map.append("accept", "*/*");
//   map.for_each([](std::string_view name, const HeaderValue& v, bool first) { ... });
//   // visits accept: text/html (first), then */* (not first)
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"

namespace corvane::h2 {

struct HeaderValue {
    Bytes bytes;
    // Never put into a compression table (RFC 7541 never-indexed literal).
    bool sensitive = false;

    std::string_view view() const { return bytes.view(); }
};

class HeaderMap {
  public:
    // The most fields the map holds; append refuses more.
    static constexpr size_t kMaxFields = 32768;

    HeaderMap();
    HeaderMap(const HeaderMap& other);
    HeaderMap& operator=(const HeaderMap& other);
    HeaderMap(HeaderMap&&) noexcept;
    HeaderMap& operator=(HeaderMap&&) noexcept;
    ~HeaderMap();

    // Adds one value under `name`; false when the map is full (nothing added).
    bool append(Bytes name, HeaderValue value);
    bool append(std::string_view name, std::string_view value, bool sensitive = false);

    size_t size() const { return fields_.size(); }  // values, all names together
    bool empty() const { return fields_.empty(); }

    // The first value under `name`, or nullptr.
    const HeaderValue* get(std::string_view name) const;
    bool contains(std::string_view name) const { return get(name) != nullptr; }
    // Every value under `name`, in arrival order.
    std::vector<const HeaderValue*> get_all(std::string_view name) const;

    // Visits names in order of first arrival, each name's values together;
    // `f(name, value, first_of_name)`.
    template <class F>
    void for_each(F&& f) const {
        for (uint32_t head : heads_) {
            bool first = true;
            for (uint32_t i = head; i != kNone; i = fields_[i].next) {
                f(fields_[head].name.view(), fields_[i].value, first);
                first = false;
            }
        }
    }
    // Visits the fields in arrival order: `f(name, value)`.
    template <class F>
    void for_each_in_arrival_order(F&& f) const {
        for (const Slot& s : fields_) f(s.name.view(), s.value);
    }

    friend bool operator==(const HeaderMap& a, const HeaderMap& b);

  private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Slot {
        Bytes name;
        HeaderValue value;
        uint32_t next = kNone;  // the next value of the same name
    };
    struct Index;
    // Position in heads_ of `name`, or kNone.
    uint32_t find(std::string_view name) const;
    void rebuild_index();

    std::vector<Slot> fields_;
    std::vector<uint32_t> heads_;   // first slot of each name
    std::vector<uint32_t> tails_;   // last slot of each name
    std::unique_ptr<Index> index_;  // by name, once there are many names
};

}  // namespace corvane::h2
