// FB::Promise<T>: a value that arrives later, or a failure; FB::Deferred<T>:
// the side that settles it.
//
// A promise settles once; later settlements are ignored. Callbacks run on the
// thread that settles it, in the order they were attached, or at once on the
// attaching thread when it is already settled. The state is guarded by a
// mutex that is never held while a callback runs; there is no thread of its
// own. A promise whose Deferred goes without settling it stays pending.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace FB {

template <typename T>
class Promise;
template <typename T>
class Deferred;

namespace detail {

template <typename T>
class PromiseState {
 public:
  using Callback = std::function<void(const PromiseState&)>;

  void subscribe(Callback callback) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_settled) {
        m_callbacks.push_back(std::move(callback));
        return;
      }
    }
    callback(*this);
  }

  void settle(std::optional<T> value, std::exception_ptr error) {
    std::vector<Callback> callbacks;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_settled) return;
      m_value = std::move(value);
      m_error = std::move(error);
      m_settled = true;
      callbacks.swap(m_callbacks);
    }
    for (const Callback& callback : callbacks) callback(*this);
  }

  bool settled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settled;
  }

  // Only once settled() is true: the value and failure never change after.
  std::exception_ptr error() const { return m_error; }
  const T& value() const { return *m_value; }

 private:
  mutable std::mutex m_mutex;
  bool m_settled = false;
  std::optional<T> m_value;
  std::exception_ptr m_error;
  std::vector<Callback> m_callbacks;
};

// Settles `next` with what `compute` returns, or with what it throws.
template <typename U, typename Compute>
void SettleWith(const Deferred<U>& next, Compute&& compute) {
  std::optional<U> result;
  try {
    result.emplace(compute());
  } catch (...) {
    next.reject(std::current_exception());
    return;
  }
  next.resolve(std::move(*result));
}

}  // namespace detail

template <typename T>
class Promise {
 public:
  using value_type = T;

  // Already resolved.
  Promise(T value) : m_state(std::make_shared<State>()) { m_state->settle(std::move(value), nullptr); }

  // Resolves with T(value) when `other` resolves, fails when it fails; so a
  // Promise<std::string> is a Promise<FB::variant> too.
  template <typename U, std::enable_if_t<!std::is_same_v<U, T> && std::is_constructible_v<T, const U&>, int> = 0>
  Promise(const Promise<U>& other) : Promise(other.then([](const U& value) { return T(value); })) {}

  // Already failed.
  static Promise rejected(std::exception_ptr error) {
    Deferred<T> deferred;
    deferred.reject(std::move(error));
    return deferred.promise();
  }
  template <typename E, std::enable_if_t<std::is_base_of_v<std::exception, E>, int> = 0>
  static Promise rejected(const E& error) {
    return rejected(std::make_exception_ptr(error));
  }

  // A promise of success's result: resolved with it, failed with what success
  // throws, failed with this promise's own failure (success then not called).
  template <typename Success>
  auto then(Success success) const {
    using U = std::decay_t<std::invoke_result_t<Success&, const T&>>;
    static_assert(!std::is_void_v<U>, "then needs a success function with a result");
    Deferred<U> next;
    m_state->subscribe([next, success](const State& state) mutable {
      if (state.error()) return next.reject(state.error());
      detail::SettleWith(next, [&] { return success(state.value()); });
    });
    return next.promise();
  }

  // As then(success), but this promise's failure goes to failure, whose
  // result (or exception) settles the new promise instead.
  template <typename Success, typename Failure>
  auto then(Success success, Failure failure) const {
    using U = std::decay_t<std::invoke_result_t<Success&, const T&>>;
    static_assert(std::is_convertible_v<std::invoke_result_t<Failure&, std::exception_ptr>, U>,
                  "the failure function must give what the success function gives");
    Deferred<U> next;
    m_state->subscribe([next, success, failure](const State& state) mutable {
      if (state.error()) {
        detail::SettleWith(next, [&]() -> U { return failure(state.error()); });
      } else {
        detail::SettleWith(next, [&] { return success(state.value()); });
      }
    });
    return next.promise();
  }

  // Observers; they must not throw.
  const Promise& done(std::function<void(const T&)> onValue) const {
    m_state->subscribe([onValue](const State& state) {
      if (!state.error()) onValue(state.value());
    });
    return *this;
  }
  const Promise& fail(std::function<void(std::exception_ptr)> onError) const {
    m_state->subscribe([onError](const State& state) {
      if (state.error()) onError(state.error());
    });
    return *this;
  }

  bool isPending() const { return !m_state->settled(); }
  bool isResolved() const { return m_state->settled() && !m_state->error(); }
  bool isRejected() const { return m_state->settled() && m_state->error(); }

  // The value of a resolved promise; a failed one throws its failure, a
  // pending one std::logic_error.
  const T& value() const {
    if (!m_state->settled()) throw std::logic_error("the promise is not settled");
    if (m_state->error()) std::rethrow_exception(m_state->error());
    return m_state->value();
  }

 private:
  friend class Deferred<T>;
  using State = detail::PromiseState<T>;

  explicit Promise(std::shared_ptr<State> state) : m_state(std::move(state)) {}

  std::shared_ptr<State> m_state;
};

// Copies share one promise, so any copy may settle it.
template <typename T>
class Deferred {
 public:
  Deferred() : m_state(std::make_shared<detail::PromiseState<T>>()) {}

  Promise<T> promise() const { return Promise<T>(m_state); }

  void resolve(T value) const { m_state->settle(std::move(value), nullptr); }
  // A null failure becomes a std::logic_error, so a failed promise always has one.
  void reject(std::exception_ptr error) const {
    if (!error) error = std::make_exception_ptr(std::logic_error("rejected without a failure"));
    m_state->settle(std::nullopt, std::move(error));
  }
  template <typename E, std::enable_if_t<std::is_base_of_v<std::exception, E>, int> = 0>
  void reject(const E& error) const {
    reject(std::make_exception_ptr(error));
  }

 private:
  std::shared_ptr<detail::PromiseState<T>> m_state;
};

}  // namespace FB
