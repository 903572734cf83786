#include "colorcorrect/registry.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <memory>
#include <new>
#include <set>

#include "colorcorrect/thread_exceptions.h"
#include "convert/yuv_tables.h"

namespace zlv {

// The colour-correction unit's own converter, constructed first at load; nothing reads it afterwards.
YuvConverter SpareYuvConverter;

}  // namespace zlv

namespace zlv::color {
namespace {

enum class RegistryState : int { Unset, Open, Failed, Closed };

struct ColorCorrectionRegistry {
    pthread_mutex_t RegistryMutex;
    std::set<const wyr::FunctorBase*> RegisteredFunctors;
    std::atomic<RegistryState> state{RegistryState::Unset};
    std::atomic<int> users{0};  // operations between their state test and their last use of the mutex

    ColorCorrectionRegistry() noexcept;
    ~ColorCorrectionRegistry();
};

// Sets up the recursive mutex; throws the thread exceptions on failure.
void InitRecursiveMutex(pthread_mutex_t& mutex)
{
    pthread_mutexattr_t attributes;
    if (const int e = pthread_mutexattr_init(&attributes))
        throw wyr::thread::pthread_exception("init", "init mutex attribut failed", e);
    if (const int e = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE)) {
        pthread_mutexattr_destroy(&attributes);
        throw wyr::thread::pthread_exception("set", "unable to set mutex attribut", e);
    }
    if (pthread_mutex_init(&mutex, &attributes) != 0) {
        pthread_mutexattr_destroy(&attributes);
        throw wyr::thread::WYRThreadException();
    }
    pthread_mutexattr_destroy(&attributes);
}

// Runs at load. It cannot throw: a mutex that cannot be set up leaves the registry failed, and every
// create and destroy then reports a failure instead of the host dying at load.
ColorCorrectionRegistry::ColorCorrectionRegistry() noexcept
{
    ConstructYuvConverter(SpareYuvConverter);
    try {
        InitRecursiveMutex(RegistryMutex);
        state.store(RegistryState::Open);
    } catch (...) {
        state.store(RegistryState::Failed);
    }
}

// Runs at unload: the registry closes first, waits for operations already inside, then frees the
// set's nodes and destroys the mutex. Records still registered stay allocated.
ColorCorrectionRegistry::~ColorCorrectionRegistry()
{
    if (state.exchange(RegistryState::Closed) != RegistryState::Open) return;
    while (users.load() != 0) sched_yield();
    RegisteredFunctors.clear();
    pthread_mutex_destroy(&RegistryMutex);
}

ColorCorrectionRegistry registry;

// One operation on the registry: holds the mutex from construction until Unlock or destruction.
class RegistryLock {
public:
    RegistryLock()
    {
        registry.users.fetch_add(1);
        if (registry.state.load() != RegistryState::Open) {
            registry.users.fetch_sub(1);
            throw wyr::thread::WYRThreadException();
        }
        if (pthread_mutex_lock(&registry.RegistryMutex) != 0) {
            registry.users.fetch_sub(1);
            throw wyr::thread::WYRThreadException();
        }
        locked_ = true;
    }
    ~RegistryLock()
    {
        if (locked_) pthread_mutex_unlock(&registry.RegistryMutex);
        registry.users.fetch_sub(1);
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    void Unlock()
    {
        if (pthread_mutex_unlock(&registry.RegistryMutex) != 0) throw wyr::thread::WYRThreadException();
        locked_ = false;
    }

private:
    bool locked_ = false;
};

wyr::FunctorBase* RegisterCorrectionFunctor(std::unique_ptr<wyr::FixedMatrixFunctor> record)
{
    const wyr::FunctorBase* address = record.get();
    RegistryLock lock;
    if (!registry.RegisteredFunctors.insert(address).second) throw wyr::thread::WYRThreadException();
    try {
        lock.Unlock();
    } catch (...) {
        registry.RegisteredFunctors.erase(address);  // the lock is still held
        throw;
    }
    return record.release();
}

wyr::FunctorBase* CreateFixedMatrixFunctor(CorrectionKind kind, const float* matrix)
{
    auto record = std::make_unique<wyr::FixedMatrixFunctor>();
    record->Kind = kind;
    const Q10Matrix q = MakeQ10Matrix(matrix);
    for (int k = 0; k < 9; ++k) record->Coefficients[k] = q.c[k];
    return RegisterCorrectionFunctor(std::move(record));
}

}  // namespace

wyr::FunctorBase* CreateMatrixInt8Functor(const float* matrix)
{
    return CreateFixedMatrixFunctor(CorrectionMatrixInt8, matrix);
}

wyr::FunctorBase* CreateMatrixInt16Functor(const float* matrix)
{
    return CreateFixedMatrixFunctor(CorrectionMatrixInt16, matrix);
}

DestroyResult DestroyCorrectionFunctor(const void* handle) noexcept
{
    if (!handle) return DestroyResult::NotRegistered;
    const auto* record = static_cast<const wyr::FunctorBase*>(handle);
    try {
        RegistryLock lock;
        if (registry.RegisteredFunctors.erase(record) == 0) return DestroyResult::NotRegistered;
        lock.Unlock();
    } catch (...) {
        return DestroyResult::Failed;
    }
    // A record of no known kind is unrecorded but not freed: its size is not known.
    if (record->Kind > 9) return DestroyResult::Failed;
    // Only fixed-matrix records are ever registered.
    delete static_cast<const wyr::FixedMatrixFunctor*>(record);
    return DestroyResult::Destroyed;
}

bool CopyRegisteredCorrection(const void* handle, CorrectionRecord& copy) noexcept
{
    if (!handle) return false;
    const auto* record = static_cast<const wyr::FunctorBase*>(handle);
    try {
        RegistryLock lock;
        if (registry.RegisteredFunctors.count(record) == 0) return false;
        const auto* matrix = static_cast<const wyr::FixedMatrixFunctor*>(record);
        copy.kind = matrix->Kind;
        for (int k = 0; k < 9; ++k) copy.matrix.c[k] = matrix->Coefficients[k];
        lock.Unlock();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace zlv::color
