/*
 * Carries a call's outcome as either a value or an error text, so callers test ok() before using
 * the value. The general template takes success from whether its optional is filled; the void one
 * has no value and keeps a flag.
 */
#pragma once
// Errors cross module boundaries as values: a Result holds either a value or an error text.
#include <optional>
#include <string>
#include <utility>

namespace lunvar {

struct Error {
  std::string text;
};

inline Error err(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  // Both constructors convert implicitly, so a function can return a plain value or err(...)
  // directly.
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error e) : error_(std::move(e.text)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Unchecked like the other accessors: reading the value of a failed Result is undefined
  // behaviour.
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : failed_(true), error_(std::move(e.text)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  // Failure is not inferred from error_, so an error with an empty text still counts as failed.
  bool failed_ = false;
  std::string error_;
};

using Status = Result<void>;

}  // namespace lunvar
