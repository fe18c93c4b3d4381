/*
 * Answers script calls by looking names up in tables of registered callables. The constructor
 * registers the built-in members, and Invoke, GetProperty and SetProperty check validity, find the
 * member and call it. One recursive mutex guards the state and stays locked during the call, so a
 * member may use its own object on the same thread while other threads wait.
 */
#include "JSAPIAuto.h"

#include <algorithm>

namespace FB {

using Lock = std::lock_guard<std::recursive_mutex>;

JSAPIAuto::JSAPIAuto(const std::string& description) : m_description(description) {
  registerMethod("toString", make_method(this, &JSAPIAuto::toString));
  registerMethod("getAttribute", make_method(this, &JSAPIAuto::getAttribute));
  registerMethod("setAttribute", make_method(this, &JSAPIAuto::setAttribute));
  registerProperty("value", make_property(this, &JSAPIAuto::toString));
  registerProperty("valid", make_property(this, &JSAPIAuto::isValid));
}

void JSAPIAuto::addMemberName(const std::string& name) {
  // Registering a name again keeps its first place in the list and adds no duplicate.
  if (std::find(m_memberNames.begin(), m_memberNames.end(), name) == m_memberNames.end()) {
    m_memberNames.push_back(name);
  }
}

void JSAPIAuto::registerMethod(const std::string& name, CallMethodFunctor method) {
  const Lock lock(m_mutex);
  // A name is either a method or a property, so the later registration replaces the earlier one of
  // the other kind.
  m_properties.erase(name);
  m_methods[name] = std::move(method);
  addMemberName(name);
}

void JSAPIAuto::registerProperty(const std::string& name, PropertyFunctors property) {
  const Lock lock(m_mutex);
  m_methods.erase(name);
  m_properties[name] = std::move(property);
  addMemberName(name);
}

std::vector<std::string> JSAPIAuto::getMemberNames() const {
  const Lock lock(m_mutex);
  return m_memberNames;
}

bool JSAPIAuto::HasMethod(const std::string& name) const {
  const Lock lock(m_mutex);
  return m_methods.count(name) != 0;
}

bool JSAPIAuto::HasProperty(const std::string& name) const {
  const Lock lock(m_mutex);
  return m_properties.count(name) != 0;
}

// Reads m_valid without locking, so the caller must hold the mutex.
void JSAPIAuto::throwUnlessValid() const {
  if (!m_valid) throw object_invalidated();
}

// The callables are copied before the call: a member may register members.
Promise<variant> JSAPIAuto::Invoke(const std::string& name, const VariantList& args) {
  const Lock lock(m_mutex);
  throwUnlessValid();
  const auto method = m_methods.find(name);
  if (method == m_methods.end()) throw invalid_member(name);
  // Registering the same name during the call would otherwise replace the callable that is
  // running.
  const CallMethodFunctor call = method->second;
  return call(args);
}

Promise<variant> JSAPIAuto::GetProperty(const std::string& name) {
  const Lock lock(m_mutex);
  // The one property that stays readable after invalidate, so the page can ask whether the object
  // still works.
  if (name != "valid") throwUnlessValid();
  const auto property = m_properties.find(name);
  if (property == m_properties.end()) throw invalid_member(name);
  const GetPropFunctor get = property->second.get;
  return get();
}

void JSAPIAuto::SetProperty(const std::string& name, const variant& value) {
  const Lock lock(m_mutex);
  throwUnlessValid();
  const auto property = m_properties.find(name);
  if (property == m_properties.end()) throw invalid_member(name);
  const SetPropFunctor set = property->second.set;
  set(value);
}

// The members stay registered: HasMethod still answers true, but Invoke throws from now on.
void JSAPIAuto::invalidate() {
  const Lock lock(m_mutex);
  m_valid = false;
}

bool JSAPIAuto::isValid() const {
  const Lock lock(m_mutex);
  return m_valid;
}

variant JSAPIAuto::getAttribute(const std::string& name) const {
  const Lock lock(m_mutex);
  const auto attribute = m_attributes.find(name);
  // An unknown attribute answers an empty variant rather than an error.
  return attribute == m_attributes.end() ? variant() : attribute->second;
}

// Attributes are kept apart from properties, so setting one called "value" leaves the property of
// that name alone.
void JSAPIAuto::setAttribute(const std::string& name, const variant& value) {
  const Lock lock(m_mutex);
  m_attributes[name] = value;
}

}  // namespace FB
