/* A host that links no OpenMP runtime of its own: it loads the library by path, converts on four threads
 * at once, and unloads it while those threads (and their idle OpenMP workers) still live, again and again.
 * Loading and unloading must not take the process down, and the four threads must get the same bytes.
 * Exit status 0 on success. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kWidth = 640, kHeight = 480, kThreads = 4, kRounds = 50, kCallsPerThread = 3 };

typedef int (*Raw8ImageTransform)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);

static uint8_t g_source[kWidth * kHeight];
static uint8_t g_outputs[kThreads][kWidth * kHeight * 3];

/* Passed once the threads have converted, and again once the library is unloaded. */
static pthread_barrier_t g_converted, g_unloaded;

struct Job {
    Raw8ImageTransform transform;
    int index;
    int status;
};

static void* Convert(void* argument)
{
    struct Job* job = argument;
    for (int i = 0; i < kCallsPerThread && job->status == 0; ++i)
        job->status = job->transform(g_outputs[job->index], g_source, kWidth, kHeight, 1 /* BGR8 */, 0);
    pthread_barrier_wait(&g_converted);
    pthread_barrier_wait(&g_unloaded);
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s path-of-the-library\n", argv[0]);
        return 2;
    }
    uint32_t state = 12345;
    for (size_t i = 0; i < sizeof g_source; ++i) {
        state = state * 1664525u + 1013904223u;
        g_source[i] = (uint8_t)(state >> 24);
    }
    if (pthread_barrier_init(&g_converted, NULL, kThreads + 1) != 0 ||
        pthread_barrier_init(&g_unloaded, NULL, kThreads + 1) != 0)
        return 1;
    for (int round = 0; round < kRounds; ++round) {
        void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            fprintf(stderr, "round %d: %s\n", round, dlerror());
            return 1;
        }
        Raw8ImageTransform transform = (Raw8ImageTransform)(uintptr_t)dlsym(library, "ZlvRaw8ImageTransform");
        if (!transform) {
            fprintf(stderr, "round %d: %s\n", round, dlerror());
            return 1;
        }
        memset(g_outputs, 0, sizeof g_outputs);
        pthread_t threads[kThreads];
        struct Job jobs[kThreads];
        for (int t = 0; t < kThreads; ++t) {
            jobs[t].transform = transform;
            jobs[t].index = t;
            jobs[t].status = 0;
            if (pthread_create(&threads[t], NULL, Convert, &jobs[t]) != 0) {
                fprintf(stderr, "round %d: no thread\n", round);
                return 1;
            }
        }
        pthread_barrier_wait(&g_converted);
        for (int t = 0; t < kThreads; ++t) {
            if (jobs[t].status != 0) {
                fprintf(stderr, "round %d, thread %d: status %d\n", round, t, jobs[t].status);
                return 1;
            }
            if (memcmp(g_outputs[t], g_outputs[0], sizeof g_outputs[0]) != 0) {
                fprintf(stderr, "round %d: thread %d got other bytes than thread 0\n", round, t);
                return 1;
            }
        }
        if (dlclose(library) != 0) {
            fprintf(stderr, "round %d: %s\n", round, dlerror());
            return 1;
        }
        /* The threads end after the unloading, and their OpenMP teams with them. */
        pthread_barrier_wait(&g_unloaded);
        for (int t = 0; t < kThreads; ++t) pthread_join(threads[t], NULL);
    }
    /* Idle OpenMP workers wake up after a while; give them the time to run into unmapped code. */
    struct timespec pause = {0, 200 * 1000 * 1000};
    nanosleep(&pause, NULL);
    puts("50 rounds of load, convert on 4 threads, unload");
    return 0;
}
