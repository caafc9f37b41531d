#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace device {

// Where a device service comes from: the desktop backend unless a replacement
// maker has been installed, which is how tests hand the app their fakes.
template <typename Service>
class ServiceFactory {
  public:
    using Maker = std::function<std::unique_ptr<Service>()>;

    static std::unique_ptr<Service> make(const Maker& backend) {
        const Maker& replacement = installed();
        return replacement ? replacement() : backend();
    }

    // Installs `maker` for its lifetime; the previous one comes back after.
    class Scope {
      public:
        explicit Scope(Maker maker) : previous_(std::exchange(installed(), std::move(maker))) {}
        ~Scope() { installed() = std::move(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Maker previous_;
    };

  private:
    static Maker& installed() {
        static Maker maker;
        return maker;
    }
};

}  // namespace device
