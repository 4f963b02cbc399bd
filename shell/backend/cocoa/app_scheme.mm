#include "backend/cocoa/app_scheme.h"

#include "backend/cocoa/cocoa_app.h"
#include "backend/shared/app_scheme_policy.h"
#include "runtime/startup_marks.h"

@interface LunvarSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithApp:(lunvar::cocoa::CocoaApp*)app;
@end

@implementation LunvarSchemeHandler {
  lunvar::cocoa::CocoaApp* _app;
}
- (instancetype)initWithApp:(lunvar::cocoa::CocoaApp*)app {
  self = [super init];
  if (self != nil) _app = app;
  return self;
}
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  using namespace lunvar;
  NSURL* url = urlSchemeTask.request.URL;
  const cocoa::WebWindow* owner = _app->window_of_view(webView);
  const std::string uri = url.absoluteString != nil ? url.absoluteString.UTF8String : "";
  const std::string path = url.path != nil ? url.path.UTF8String : "";
  auto answer = backend::answer_app_request(owner != nullptr && owner->app_pages, uri, path);
  if (!answer.page) {
    const NSInteger code = answer.refusal == backend::SchemeRefusal::NotAppWindow ? NSURLErrorNoPermissionsToReadFile
                                                                                   : NSURLErrorFileDoesNotExist;
    NSString* why = [NSString stringWithUTF8String:answer.why.c_str()];
    [urlSchemeTask didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                        code:code
                                                    userInfo:@{NSLocalizedDescriptionKey : why}]];
    return;
  }
  NSMutableDictionary<NSString*, NSString*>* headers = [NSMutableDictionary dictionary];
  for (const auto& [name, value] : backend::page_headers(*answer.page)) {
    headers[[NSString stringWithUTF8String:name.c_str()]] = [NSString stringWithUTF8String:value.c_str()];
  }
  NSHTTPURLResponse* response = [[NSHTTPURLResponse alloc] initWithURL:url
                                                            statusCode:backend::kServedStatus
                                                           HTTPVersion:@"HTTP/1.1"
                                                          headerFields:headers];
  [urlSchemeTask didReceiveResponse:response];
  [urlSchemeTask didReceiveData:[NSData dataWithBytes:answer.page->body.data() length:answer.page->body.size()]];
  [urlSchemeTask didFinish];
  if (answer.embedded) baslangic_izi("page-served:" + path);
}
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  // Every task is answered whole inside startURLSchemeTask:, so there is never one to stop.
  (void)webView;
  (void)urlSchemeTask;
}
@end

namespace lunvar::cocoa {

id<WKURLSchemeHandler> app_scheme_handler(CocoaApp& app) {
  static LunvarSchemeHandler* handler = [[LunvarSchemeHandler alloc] initWithApp:&app];
  return handler;
}

}  // namespace lunvar::cocoa
