// TMap: a registry of handles keyed by the decimal text of their engine object's address.
#pragma once

#include <map>
#include <string>

#include "layer/ref.h"
#include "layer/t_handle.h"

namespace lumo {

// Decimal text of the address as an unsigned number: no sign, no leading zeros.
std::string AddressKey(const void* address);

class TMap {
  public:
    // Registers h under address (never 0); a different handle registered there before is retired.
    void Insert(const void* address, const Ref<THandle>& h);
    // The handle registered under address, or null.
    Ref<THandle> ValueForKey(const void* address) const;
    // Removes the entry of address; when only is given, only if the entry is that handle.
    void Remove(const void* address, const THandle* only = nullptr);
    int Count() const { return static_cast<int>(map_.size()); }
    auto begin() const { return map_.begin(); }
    auto end() const { return map_.end(); }

  private:
    std::map<std::string, Ref<THandle>> map_;
};

} // namespace lumo
