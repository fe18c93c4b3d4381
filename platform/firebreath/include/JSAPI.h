// FB::JSAPI: a script object of ours, as the page sees it: methods and
// properties by name. Always owned by shared pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "APITypes.h"
#include "Promise.h"
#include "variant.h"

namespace FB {

class JSAPI : public std::enable_shared_from_this<JSAPI> {
 public:
  JSAPI() = default;
  JSAPI(const JSAPI&) = delete;
  JSAPI& operator=(const JSAPI&) = delete;
  virtual ~JSAPI() = default;

  // Every method and property name, in the order they became members.
  virtual std::vector<std::string> getMemberNames() const = 0;
  virtual bool HasMethod(const std::string& name) const = 0;
  virtual bool HasProperty(const std::string& name) const = 0;

  // A page call. An unknown name throws FB::invalid_member; an invalidated
  // object throws FB::object_invalidated.
  virtual Promise<variant> Invoke(const std::string& name, const VariantList& args) = 0;
  virtual Promise<variant> GetProperty(const std::string& name) = 0;
  virtual void SetProperty(const std::string& name, const variant& value) = 0;

  // After invalidate() the object answers the page no more (but its "valid").
  virtual void invalidate() = 0;
  virtual bool isValid() const = 0;
};

}  // namespace FB
