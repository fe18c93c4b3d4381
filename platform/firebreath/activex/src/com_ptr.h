// ComPtr<T>: one owned reference to a COM interface. Ours rather than
// mingw-w64's <wrl/client.h>, whose Attach adds a reference and so leaks
// every object handed to it.
#pragma once

#include <unknwn.h>

#include <utility>

namespace activex {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own.
  ComPtr(T* pointer) : m_pointer(pointer) { addRef(); }
  ComPtr(const ComPtr& other) : ComPtr(other.m_pointer) {}
  ComPtr(ComPtr&& other) noexcept : m_pointer(other.Detach()) {}
  template <typename U>
  ComPtr(const ComPtr<U>& other) : ComPtr(other.Get()) {}
  template <typename U>
  ComPtr(ComPtr<U>&& other) noexcept : m_pointer(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_pointer, other.m_pointer);
    return *this;
  }

  T* Get() const { return m_pointer; }
  T* operator->() const { return m_pointer; }
  explicit operator bool() const { return m_pointer != nullptr; }
  // For an out parameter of an empty pointer.
  T** GetAddressOf() { return &m_pointer; }

  void Reset() {
    if (T* pointer = Detach()) pointer->Release();
  }
  // Takes over a reference the caller owns.
  void Attach(T* pointer) {
    Reset();
    m_pointer = pointer;
  }
  T* Detach() { return std::exchange(m_pointer, nullptr); }

  // The interface U of the object, through its identifier's declaration.
  template <typename U>
  HRESULT As(ComPtr<U>* other) const {
    other->Reset();
    return m_pointer->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other->GetAddressOf()));
  }

  friend bool operator==(const ComPtr& left, const ComPtr& right) { return left.m_pointer == right.m_pointer; }
  friend bool operator!=(const ComPtr& left, const ComPtr& right) { return left.m_pointer != right.m_pointer; }
  friend bool operator==(const ComPtr& left, std::nullptr_t) { return left.m_pointer == nullptr; }

 private:
  void addRef() const {
    if (m_pointer) m_pointer->AddRef();
  }

  T* m_pointer = nullptr;
};

}  // namespace activex
