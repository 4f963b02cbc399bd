// ServiceManagement: only what shell/backend/cocoa uses.
#pragma once
#import <Foundation/Foundation.h>

// Declares the query for the program's own login item status, available from macOS 13.
NS_ASSUME_NONNULL_BEGIN

typedef enum : NSInteger {
  SMAppServiceStatusNotRegistered = 0,
  SMAppServiceStatusEnabled = 1,
  // Registered, but not started at login until the user approves it.
  SMAppServiceStatusRequiresApproval = 2,
  SMAppServiceStatusNotFound = 3,
} SMAppServiceStatus;

LUNVAR_AVAILABLE(13.0)
@interface SMAppService : NSObject
@property(class, readonly) SMAppService* mainAppService;
@property(readonly) SMAppServiceStatus status;
@end

NS_ASSUME_NONNULL_END
